#pragma once

#include "controls/widgets/CHSVColorRange.h"
#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/CBitmap.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"

namespace Morvo::DataModel::Controls
{
class ISurfaceViewer;
}

namespace Morvo::DataModel::GUIWidgets
{

// A surface seen from above: the z position of the surface sampled on a
// grid (one sample per position of an axis with positions, `sample rate`
// per pixel on a continuous one, at most 4), coloured through a colour
// range and stretched over the drawer with bilinear smoothing. Every paint
// samples anew. The viewer is borrowed and must outlive the drawer.
// User-interface thread only.
class CGUISurfaceColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
    CGUISurfaceColorMapDrawer(const CGUISurfaceColorMapDrawer&) = delete;
    CGUISurfaceColorMapDrawer& operator=(const CGUISurfaceColorMapDrawer&) = delete;
    ~CGUISurfaceColorMapDrawer() override;

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    // Written into the image's alpha; never redraws.
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return false; }

    // These fire the settings event on a change and never repaint: the next
    // paint uses the new values.
    void SetLowColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetLowColor() const { return m_lowColor; }
    void SetHighColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetHighColor() const { return m_highColor; }
    // Stored only.
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }
    void SetSampleRate(float sampleRate);
    float GetSampleRate() const { return m_sampleRate; }
    Core::IEventProvider* GetSettingsChangedEvent() const { return &m_settingsChanged; }

    // 0: x along the width; 1: x up the height (the sample counts swap).
    // Redraws on a change.
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_orientation; }

    // How far the zoomed x and y axes reach beyond the drawer, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // Fired on a size change or a zoom change of any axis.
    Core::IEventProvider* GetExtraPixelsChangedEvent() const { return &m_extraPixelsChanged; }

private:
    void OnExtraPixelsChanged() { m_extraPixelsChanged.Notify(); }
    void OnViewerChanged() { InvalidateAll(); }

    Controls::ISurfaceViewer& m_viewer;
    Graphics::CRGBColor m_lowColor{0, 0, 0};
    Graphics::CRGBColor m_highColor{255, 255, 255};
    mutable Core::CEventProvider m_settingsChanged;
    mutable Core::CEventProvider m_extraPixelsChanged;
    float m_sampleRate = 1.0f;
    bool m_antiAlias = false;
    // The sampled colours, grown on demand, never shrunk.
    Graphics::CDIBBitmap m_image{{0, 0}, 32};
    Core::TCommand<CGUISurfaceColorMapDrawer> m_extraPixelsRelay{
        this, &CGUISurfaceColorMapDrawer::OnExtraPixelsChanged};
    Core::TCommand<CGUISurfaceColorMapDrawer> m_redrawRelay{this,
                                                            &CGUISurfaceColorMapDrawer::OnViewerChanged};
    CHSVColorRange m_colors;
    int m_orientation = 0;
    double m_opacity = 1.0;
};

} // namespace Morvo::DataModel::GUIWidgets
