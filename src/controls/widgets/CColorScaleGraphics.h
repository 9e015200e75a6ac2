#pragma once

#include "controls/widgets/CHSVColorRange.h"
#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/CBitmap.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Morvo::DataModel::GUIWidgets
{

// A bar of the colours a parameter range takes on a colour range: one
// colour per visible position (per pixel on a continuous axis), linear in
// the value, stretched over the bar in flat bands. Horizontal bars start
// on the left, vertical ones at the bottom. The configuration is borrowed
// and must outlive the drawer. User-interface thread only.
class CColorScaleGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CColorScaleGraphics(Controls::IParamViewerConfig& config);
    CColorScaleGraphics(const CColorScaleGraphics&) = delete;
    CColorScaleGraphics& operator=(const CColorScaleGraphics&) = delete;
    ~CColorScaleGraphics() override;

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    // Written into the colours' alpha; never redraws.
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return false; }

    // Both always redraw.
    void SetLowColor(const Graphics::CRGBColor& color);
    void SetHighColor(const Graphics::CRGBColor& color);
    // 0 horizontal, anything else vertical; redraws on a change.
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_orientation; }

private:
    void OnConfigChanged() { InvalidateAll(); }

    Core::TCommand<CColorScaleGraphics> m_redrawRelay{this, &CColorScaleGraphics::OnConfigChanged};
    int m_orientation = 0;
    Controls::IParamViewerConfig& m_config;
    CHSVColorRange m_colors;
    // One row (or column) of colours, kept between paints; never shrunk.
    Graphics::CDIBBitmap m_strip{{0, 0}, 32};
    double m_opacity = 1.0;
};

} // namespace Morvo::DataModel::GUIWidgets
