#pragma once

#include "controls/widgets/CPushableWidgetState.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/images/CMultiImageDrawer.h"

#include "core/events/TCommand.h"
#include "core/events/TIValue.h"

namespace Morvo::Graphics
{
class ISharedBitmap;
}

namespace Morvo::DataModel::GUIWidgets
{

// The look of an image widget that reacts like a push button: one image
// per pushable state, the entry shown being the state value. An entry never
// given an image draws nothing. The image is drawn unscaled at the top-left
// corner whatever size the object is given. The state is borrowed and must
// outlive the object. User-interface thread only.
class CPushableImageWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kImagesCount = 5;

    explicit CPushableImageWidgetGraphics(const Core::TIConstValue<PushableWidget::EStateValue>& state);
    ~CPushableImageWidgetGraphics() override;

    // Indexes outside 0 to 4 are ignored; the mask may be null.
    void SetNormalImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                       int alpha);
    // The largest width by the largest height of the five images, for the
    // drawer and for the object.
    void FitSizeToImages();
    const Graphics::CMultiImageDrawer& GetDrawer() const { return m_drawer; }

    void Draw(Graphics::IDrawSurface* surface) override { m_drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) const override { return m_drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool HasTransparency() const override { return m_drawer.HasTransparency(); }

private:
    void OnStateChanged();

    const Core::TIConstValue<PushableWidget::EStateValue>& m_state;
    Graphics::CMultiImageDrawer m_drawer;
    Core::TCommand<CPushableImageWidgetGraphics> m_stateListener{
        this, &CPushableImageWidgetGraphics::OnStateChanged};
    // Re-fires the drawer's rectangles on this object's own event.
    Core::TArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&>
        m_invalidateRelay;
};

} // namespace Morvo::DataModel::GUIWidgets
