#pragma once

#include "controls/widgets/CPushableWidgetState.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/images/CImageCatalog.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/events/TIValue.h"

namespace Morvo::Graphics
{
class ISharedBitmap;
}

namespace Morvo::DataModel::Controls
{
class IParamViewer;
}

namespace Morvo::DataModel::GUIWidgets
{

// The look of the image joystick: a handle image, one per pushable state,
// centred on the point that the x and y positions give inside the margins
// (x from the left margin to the right one, y from the bottom margin to the
// top one). Only the opaque part of the handle takes the mouse. State and
// viewers are borrowed and must outlive the object. User-interface thread
// only.
class CImageJoystickGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kImagesCount = 5;

    CImageJoystickGraphics(const Core::TIConstValue<PushableWidget::EStateValue>& state,
                           const Controls::IParamViewer& x, const Controls::IParamViewer& y);
    ~CImageJoystickGraphics() override;
    CImageJoystickGraphics(const CImageJoystickGraphics&) = delete;
    CImageJoystickGraphics& operator=(const CImageJoystickGraphics&) = delete;

    // Indexes are pushable state values; others are ignored. Entry 1 (normal)
    // gives the handle's size.
    void SetNormalImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                       int alpha);
    // Pixels kept free on each side; a change fires margins-changed, then
    // repaints everything. Above half the size the travel reverses.
    void SetHorizontalMargin(int margin);
    void SetVerticalMargin(int margin);
    int GetHorizontalMargin() const { return m_horizontalMargin; }
    int GetVerticalMargin() const { return m_verticalMargin; }
    Core::IEventProvider* GetMarginsChangedEvent() const { return &m_marginsChanged; }
    // The handle image's top-left corner for the current positions.
    Core::C2DPoint GetHandlePosition() const;

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return true; }

private:
    Core::C2DRectangle HandleAt(const Core::C2DPoint& position) const;
    void OnPositionChanged();
    void OnStateChanged() { InvalidateAll(); }

    Core::C2DPoint m_lastHandle;
    Graphics::CDynamicImageCatalog m_catalog;
    const Core::TIConstValue<PushableWidget::EStateValue>& m_state;
    const Controls::IParamViewer& m_x;
    const Controls::IParamViewer& m_y;
    int m_horizontalMargin = 0;
    int m_verticalMargin = 0;
    Core::TCommand<CImageJoystickGraphics> m_positionListener{this,
                                                              &CImageJoystickGraphics::OnPositionChanged};
    Core::TCommand<CImageJoystickGraphics> m_stateListener{this, &CImageJoystickGraphics::OnStateChanged};
    mutable Core::CEventProvider m_marginsChanged;
    double m_opacity = 1.0;
};

} // namespace Morvo::DataModel::GUIWidgets
