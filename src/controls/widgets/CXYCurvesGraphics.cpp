/*
 * Plots one curve against another by sampling both viewers at evenly spaced values of t. Draw
 * turns each sample into a pixel position, then either strokes a line between neighbours or fills
 * a path of dots. A viewer's change event or a new value in a setter other than SetOpacity
 * invalidates the whole graph. Zoom and size changes instead notify those who watch the extra
 * pixels, which are worked out on request.
 */
#include "controls/widgets/CXYCurvesGraphics.h"

#include "controls/controllers/ICurveViewer.h"
#include "controls/controllers/IParamViewerConfig.h"
#include "graphics/draw/DrawFunctions.h"

#include <algorithm>
#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

constexpr int kAntialiasNone = 1;
constexpr int kAntialiasGood = 5;
// Far outside any plot, yet well inside cairo's fixed-point range.
constexpr double kMaxPlotPixels = 1.0e6;

// Bounds a coordinate in both directions: 2.5e7 becomes 1.0e6 and -2.5e7 becomes -1.0e6.
float ToPixel(double coordinate)
{
    // Comparisons with NaN are false, so std::clamp cannot bound it; it is sent far off the plot
    // instead.
    if (std::isnan(coordinate))
        return float(kMaxPlotPixels);
    return float(std::clamp(coordinate, -kMaxPlotPixels, kMaxPlotPixels));
}

} // namespace

CXYCurvesGraphics::CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer)
    : m_xViewer(xViewer), m_yViewer(yViewer)
{
    m_xViewer.GetZoomChangedEvent()->AddListener(m_zoomListener);
    m_yViewer.GetZoomChangedEvent()->AddListener(m_zoomListener);
    // The extra pixels are a multiple of the graph's size, so a size change has to notify just as
    // a zoom change does.
    GetSizeChangedEvent()->AddListener(m_zoomListener);
    m_xViewer.GetChangedEvent()->AddListener(m_changeListener);
    m_yViewer.GetChangedEvent()->AddListener(m_changeListener);
}

CXYCurvesGraphics::~CXYCurvesGraphics()
{
    m_yViewer.GetChangedEvent()->RemoveListener(&m_changeListener);
    m_xViewer.GetChangedEvent()->RemoveListener(&m_changeListener);
    GetSizeChangedEvent()->RemoveListener(&m_zoomListener);
    m_yViewer.GetZoomChangedEvent()->RemoveListener(&m_zoomListener);
    m_xViewer.GetZoomChangedEvent()->RemoveListener(&m_zoomListener);
}

void CXYCurvesGraphics::Draw(Graphics::IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    const int count = std::min(m_positionsCount, kMaxDrawnPositions);
    // Turning away a count of 1 or less keeps the divisor count - 1 below above zero. Returning
    // before SaveState keeps saves and restores paired.
    if (!surface || size.width < 1 || size.height < 1 || count <= 1)
        return;
    surface->SaveState();
    Graphics::SetSourceColor(surface, m_color, m_opacity);
    Graphics::ApplyStrokeStyle(surface, m_penStyle);
    surface->GetSettings()->SetAntialias(m_antiAlias ? kAntialiasGood : kAntialiasNone);

    const double right = size.width - 1;
    const double bottom = size.height - 1;
    // Five samples have four gaps, so dt is 0.25 and t runs 0, 0.25, 0.5, 0.75, 1.
    const double dt = 1.0 / (count - 1);
    double t = 0.0;
    // Each call moves t on by dt, so it must be called once per sample and in order. Rows count
    // downwards while y grows upwards: with a height of 101, bottom is 100 and a y of 0.25 lands
    // on row 100 - 25 = 75.
    const auto point = [&]
    {
        const float x = ToPixel(m_xViewer.GetYPosition(t, m_clamp) * right);
        const float y = ToPixel(bottom - m_yViewer.GetYPosition(t, m_clamp) * bottom);
        t += dt;
        return Core::C2DRealPoint(x, y);
    };
    Graphics::IDrawPath* path = surface->GetPath();
    if (m_graphStyle == 1)
    {
        Core::C2DRealPoint from = point();
        for (int i = 1; i < count; ++i)
        {
            const Core::C2DRealPoint to = point();
            // The path is cleared for each segment, since StrokePath is called once per segment
            // and should draw that one alone.
            path->Clear();
            path->MoveTo(from.x, from.y);
            path->LineTo(to.x, to.y);
            surface->StrokePath();
            from = to;
        }
    }
    else
    {
        path->Clear();
        for (int i = 0; i < count; ++i)
        {
            const Core::C2DRealPoint at = point();
            path->Rectangle(at.x, at.y, 1.0, 1.0);
        }
        surface->FillPath();
    }
    surface->RestoreState();
}

bool CXYCurvesGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CXYCurvesGraphics::SetColor(const Graphics::CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    InvalidateAll();
}

void CXYCurvesGraphics::SetPenStyle(int penStyle)
{
    if (penStyle == m_penStyle)
        return;
    m_penStyle = penStyle;
    InvalidateAll();
}

void CXYCurvesGraphics::SetGraphStyle(int graphStyle)
{
    if (graphStyle == m_graphStyle)
        return;
    m_graphStyle = graphStyle;
    InvalidateAll();
}

void CXYCurvesGraphics::SetPositionsCount(int count)
{
    if (count == m_positionsCount)
        return;
    m_positionsCount = count;
    InvalidateAll();
}

void CXYCurvesGraphics::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_antiAlias)
        return;
    m_antiAlias = antiAlias;
    InvalidateAll();
}

double CXYCurvesGraphics::GetXExtraPixels() const
{
    // A zoom of 2.5 on a width of 200 gives 1.5 * 200 = 300 pixels; a zoom of 1 gives 0 and a
    // smaller one a negative result.
    return (m_xViewer.GetYConfig()->GetZoom() - 1.0) * GetSize().width;
}

double CXYCurvesGraphics::GetYExtraPixels() const
{
    return (m_yViewer.GetYConfig()->GetZoom() - 1.0) * GetSize().height;
}

} // namespace Morvo::DataModel::GUIWidgets
