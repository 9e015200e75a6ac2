#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/IBitmap.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"

namespace Morvo::DataModel::Controls
{
class ICurveViewer;
}

namespace Morvo::DataModel::GUIWidgets
{

// A parametric plot of two curves against each other: for sample values of
// t from 0 to 1 a point at (x(t), y(t)), both mapped by their viewers, drawn
// as dots (graph style 0) or joined by lines (style 1). The viewers are
// borrowed and must outlive the drawer. User-interface thread only.
class CXYCurvesGraphics : public Graphics::C2DGraphicsBase
{
public:
    // A paint draws at most this many points, whatever the positions count.
    static constexpr int kMaxDrawnPositions = 65536;

    CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer);
    CXYCurvesGraphics(const CXYCurvesGraphics&) = delete;
    CXYCurvesGraphics& operator=(const CXYCurvesGraphics&) = delete;
    ~CXYCurvesGraphics() override;

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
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
    // The number of sample values of t; stored as given.
    void SetPositionsCount(int count);
    int GetPositionsCount() const { return m_positionsCount; }
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }

    // How far each zoomed output axis reaches beyond the graph, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // Fired on a size change or a zoom change of either viewer.
    Core::IEventProvider* GetExtraPixelsChangedEvent() const { return &m_extraPixelsChanged; }

private:
    void OnZoomChanged() { m_extraPixelsChanged.Notify(); }
    void OnViewerChanged() { InvalidateAll(); }

    Controls::ICurveViewer& m_xViewer;
    Controls::ICurveViewer& m_yViewer;
    Graphics::CRGBColor m_color;
    int m_penStyle = 0;
    int m_graphStyle = 0;
    mutable Core::CEventProvider m_extraPixelsChanged;
    // Passed to every curve evaluation.
    bool m_clamp = false;
    bool m_antiAlias = false;
    int m_positionsCount = 1024;
    double m_opacity = 1.0;
    Core::TCommand<CXYCurvesGraphics> m_zoomListener{this, &CXYCurvesGraphics::OnZoomChanged};
    Core::TCommand<CXYCurvesGraphics> m_changeListener{this, &CXYCurvesGraphics::OnViewerChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
