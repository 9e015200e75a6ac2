#pragma once

#include "controls/drawers/CMultiFilmStripDrawer.h"
#include "controls/widgets/CPushableWidgetState.h"

#include "graphics/2d/C2DGraphicsBase.h"

#include "core/events/TCommand.h"
#include "core/events/TIValue.h"

namespace Morvo::DataModel::Controls
{
class IParamViewer;
}

namespace Morvo::Graphics
{
class ISharedBitmap;
}

namespace Morvo::DataModel::GUIWidgets
{

// The film strip of a knob or parameter button: the viewer's position
// picks the frame, the pushable state the strip (one catalog entry per
// state value). Viewer and state are borrowed and must outlive the object.
// User-interface thread only.
class CParamKnobGraphics : public Graphics::C2DGraphicsBase
{
public:
    CParamKnobGraphics(Controls::IParamViewer& viewer,
                       const Core::TIConstValue<PushableWidget::EStateValue>& state);
    ~CParamKnobGraphics() override;
    CParamKnobGraphics(const CParamKnobGraphics&) = delete;
    CParamKnobGraphics& operator=(const CParamKnobGraphics&) = delete;

    // Frames per strip, below 1 counting as 1; also the viewer's positions
    // count, so that each position has its frame.
    void SetImagesCount(int count);
    int GetImagesCount() const { return m_imagesCount; }
    // True (the default): frames stacked top to bottom.
    void SetVertical(bool vertical) { m_drawer.SetVertical(vertical); }
    // The index is a PushableWidget::EStateValue.
    void SetNormalImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                       int alpha);
    // One frame of the largest strip.
    void FitSizeToImages();
    const Graphics::CMultiFilmStripDrawer& GetDrawer() const { return m_drawer; }

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface* surface) override { m_drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) const override { return m_drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool HasTransparency() const override { return m_drawer.HasTransparency(); }

private:
    static constexpr int kStrips = 5;

    void Refresh();

    Controls::IParamViewer& m_viewer;
    const Core::TIConstValue<PushableWidget::EStateValue>& m_state;
    Graphics::CMultiFilmStripDrawer m_drawer;
    Core::TCommand<CParamKnobGraphics> m_refresh{this, &CParamKnobGraphics::Refresh};
    Core::TArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&>
        m_invalidateRelay;
    int m_imagesCount = 2;
};

} // namespace Morvo::DataModel::GUIWidgets
