#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/IBitmap.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"

#include <cstdint>
#include <vector>

namespace Morvo::DataModel::Controls
{
class ICurveViewer;
}

namespace Morvo::DataModel::GUIWidgets
{

// Plots the curve of a viewer as a line, as bars or as a filled area
// (graph styles 0, 1 and 2; any other style draws nothing), sampling only
// the part of the axis being repainted. Bars and areas grow from the y
// parameter's default position. The viewer is borrowed and must outlive
// the drawer. User-interface thread only.
class CCurveGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CCurveGraphics(Controls::ICurveViewer& viewer);
    CCurveGraphics(const CCurveGraphics&) = delete;
    CCurveGraphics& operator=(const CCurveGraphics&) = delete;
    ~CCurveGraphics() override;

    void Draw(Graphics::IDrawSurface* surface) override;
    // In the horizontal layout whatever the orientation: a band four rows
    // high around a line, else the span between the curve and the baseline.
    bool HitTest(const Core::C2DPoint& point) const override;
    // Applied by the drawer itself; never redraws.
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return true; }

    // Each setter redraws the whole graph when the value changes.
    void SetColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetColor() const { return m_color; }
    // Stored only: lines are always solid.
    void SetPenStyle(int penStyle);
    int GetPenStyle() const { return m_penStyle; }
    void SetGraphStyle(int graphStyle);
    int GetGraphStyle() const { return m_graphStyle; }
    // Samples per pixel of a continuous x axis; drawing uses at most 4.
    void SetSampleRate(float sampleRate);
    float GetSampleRate() const { return m_sampleRate; }
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }
    void SetLineWidth(float lineWidth);
    float GetLineWidth() const { return m_lineWidth; }

    // How far the zoomed curve reaches beyond the graph, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // Fired on a size or zoom change.
    Core::IEventProvider* GetExtraPixelsChangedEvent() const { return &m_extraPixelsChanged; }

private:
    // The curve's plot row of sample `index` at `u`, kept between paints:
    // evaluating the response is most of a paint's work and it only moves
    // with the viewer.
    double PlotAt(int64_t index, double u, double last, int extent);
    // Empties the kept rows unless they were taken with these numbers.
    void KeepPlotsFor(int64_t count, double step, double last, int extent);
    void ForgetPlots();
    void OnExtraPixelsChanged() { m_extraPixelsChanged.Notify(); }
    void OnViewerChanged();

    Controls::ICurveViewer& m_viewer;
    Graphics::CRGBColor m_color;
    int m_penStyle = 0;
    int m_graphStyle = 0;
    mutable Core::CEventProvider m_extraPixelsChanged;
    float m_sampleRate = 1.0f;
    double m_opacity = 1.0;
    bool m_antiAlias = false;
    float m_lineWidth = 1.0f;
    // Rows by sample index (NaN: not evaluated yet), then the row at the
    // last pixel, for the sampling and the curve object they were taken on.
    std::vector<double> m_plots;
    double m_lastPlot = 0.0;
    bool m_lastPlotKept = false;
    int64_t m_plotCount = 0;
    double m_plotStep = 0.0;
    double m_plotLast = 0.0;
    int m_plotExtent = 0;
    const void* m_plotCurve = nullptr;
    Core::TCommand<CCurveGraphics> m_extraPixelsRelay{this, &CCurveGraphics::OnExtraPixelsChanged};
    Core::TCommand<CCurveGraphics> m_redrawRelay{this, &CCurveGraphics::OnViewerChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
