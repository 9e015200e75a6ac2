#pragma once

#include "controls/drawers/CMultiFilmStripDrawer.h"
#include "controls/widgets/CInactiveWidgetState.h"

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

// Shows the frame of a film strip that a parameter's position picks: the
// strip of entry 1 while the widget is active, of entry 0 while inactive.
// The frame is always drawn at the object's size. The viewer and the state
// are borrowed and must outlive the object. User-interface thread only.
class CGUIImageParamMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                const Core::TIConstValue<InactiveWidget::EStateValue>& state);
    ~CGUIImageParamMeterGraphics() override;

    // Frames per strip, below 1 counting as 1; also the viewer's positions
    // count, so that the position steps through the frames.
    void SetImagesCount(int count);
    int GetImagesCount() const { return m_imagesCount; }
    // True (the default): frames stacked top to bottom.
    void SetVertical(bool vertical) { m_drawer.SetVertical(vertical); }
    // Entry 1 is the active strip, entry 0 the inactive one.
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
    void Refresh();

    Controls::IParamViewer& m_viewer;
    const Core::TIConstValue<InactiveWidget::EStateValue>& m_state;
    Graphics::CMultiFilmStripDrawer m_drawer;
    int m_imagesCount = 2;
    Core::TCommand<CGUIImageParamMeterGraphics> m_refresh{this, &CGUIImageParamMeterGraphics::Refresh};
    Core::TArgCommand<Core::TIArgNotify<const Core::C2DRectangle&>, const Core::C2DRectangle&>
        m_invalidateRelay;
};

} // namespace Morvo::DataModel::GUIWidgets
