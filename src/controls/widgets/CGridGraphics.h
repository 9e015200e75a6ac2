#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/IBitmap.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"

namespace Morvo::DataModel::Controls
{
class IParamViewerConfig;
}

namespace Morvo::DataModel::GUIWidgets
{

// The lines of a graph's background: a vertical line at each visible
// position of the x configuration and a horizontal one at each of the y
// configuration, walked outwards from each axis's default position (the
// origin lines), with optional subdivision lines between them. Lines are
// one pixel wide on pixel centres. A continuous axis gives a line per
// pixel. The configurations are borrowed and must outlive the drawer.
// User-interface thread only.
class CGridGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig);
    CGridGraphics(const CGridGraphics&) = delete;
    CGridGraphics& operator=(const CGridGraphics&) = delete;
    ~CGridGraphics() override;

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    // Applied as the alpha of every line; never redraws.
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return true; }

    // Each setter redraws the whole grid when the value changes. Pen styles
    // are stored only: lines are always solid.
    void SetXLinesVisible(bool visible);
    bool AreXLinesVisible() const { return m_xLinesVisible; }
    void SetYLinesVisible(bool visible);
    bool AreYLinesVisible() const { return m_yLinesVisible; }
    void SetColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetColor() const { return m_main.color; }
    void SetPenStyle(int penStyle);
    int GetPenStyle() const { return m_main.penStyle; }
    void SetOriginColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetOriginColor() const { return m_origin.color; }
    void SetOriginPenStyle(int penStyle);
    int GetOriginPenStyle() const { return m_origin.penStyle; }
    void SetSubdivColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetSubdivColor() const { return m_subdivision.color; }
    void SetSubdivPenStyle(int penStyle);
    int GetSubdivPenStyle() const { return m_subdivision.penStyle; }
    // Lines between two main lines.
    void SetXSubdivCount(int count);
    int GetXSubdivCount() const { return m_xSubdivisions; }
    void SetYSubdivCount(int count);
    int GetYSubdivCount() const { return m_ySubdivisions; }

    // How far the zoomed axes reach beyond the grid, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // Fired on a size change or a zoom change of either axis.
    Core::IEventProvider* GetExtraPixelsChangedEvent() const { return &m_extraPixelsChanged; }

private:
    struct SLineKind
    {
        Graphics::CRGBColor color;
        int penStyle = 0;
    };

    void DrawVerticalLines(Graphics::IDrawSurface* surface, double count);
    void DrawHorizontalLines(Graphics::IDrawSurface* surface, double count);
    void SelectKind(Graphics::IDrawSurface* surface, const SLineKind& kind) const;
    void SetKindColor(SLineKind& kind, const Graphics::CRGBColor& color);
    void SetKindPenStyle(SLineKind& kind, int penStyle);
    void OnExtraPixelsChanged() { m_extraPixelsChanged.Notify(); }
    void OnConfigChanged() { InvalidateAll(); }

    Controls::IParamViewerConfig& m_xConfig;
    Controls::IParamViewerConfig& m_yConfig;
    bool m_xLinesVisible = true;
    bool m_yLinesVisible = true;
    SLineKind m_main;
    SLineKind m_origin;
    SLineKind m_subdivision;
    mutable Core::CEventProvider m_extraPixelsChanged;
    int m_xSubdivisions = 0;
    int m_ySubdivisions = 0;
    Core::TCommand<CGridGraphics> m_extraPixelsRelay{this, &CGridGraphics::OnExtraPixelsChanged};
    Core::TCommand<CGridGraphics> m_redrawRelay{this, &CGridGraphics::OnConfigChanged};
    double m_opacity = 1.0;
};

} // namespace Morvo::DataModel::GUIWidgets
