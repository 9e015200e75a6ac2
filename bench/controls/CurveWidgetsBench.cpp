/*
 * Times the drawing of a curve graph, a grid and a ruler straight into a Cairo image surface, with
 * no window or message queue involved. Each benchmark builds its widget and a surface of equal
 * size once, then paints the widget's graphics object over and over in the timed loop. Clipping
 * and state handling sit in the shared paint helper, so their cost is part of every result.
 */
#include "controls/widgets/CGUICurveViewer.h"
#include "controls/widgets/CGUIGrid.h"
#include "controls/widgets/CGUIRuler.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/DrawFunctions.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>
#include <optional>

using namespace Morvo;
using namespace Morvo::DataModel::GUIWidgets;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::kParamInteger;
using Morvo::DataModel::Objects::kParamReal;

namespace
{

// An image surface of the widget's size, painted as a host paints: clipped
// to the widget and, for a partial repaint, to the part.
class BenchSurface
{
public:
    explicit BenchSurface(C2DSize size)
    {
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
        m_surface.reset(Graphics::NewCairoDrawSurface(target));
        // Drops the local reference to the image. From here on the target lives only through the
        // reference held by the draw surface, which m_surface owns.
        cairo_surface_destroy(target);
    }
    // Draws once inside a saved state. Clips only ever shrink the drawable area, so without the
    // restore a strip clip would still be in force on the next call. The part is given in the
    // widget's own coordinates.
    void Paint(Graphics::I2DGraphics& graphics, std::optional<C2DRectangle> part = std::nullopt)
    {
        const C2DSize size = graphics.GetSize();
        m_surface->SaveState();
        Graphics::ClipToRectangle(m_surface.get(), C2DRectangle(0, 0, size.width, size.height));
        if (part)
            Graphics::ClipToRectangle(m_surface.get(), *part);
        graphics.Draw(m_surface.get());
        m_surface->RestoreState();
    }

private:
    std::unique_ptr<Graphics::IDrawSurface> m_surface;
};

// A continuous 600 x 200 curve graph of the identity from -60 to 12.
struct CurveGraph
{
    CurveGraph()
    {
        curve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, -60, 12));
        curve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, -60, 12));
        widget.SetSize(C2DSize(600, 200));
    }
    // Declared ahead of the widget because the widget is constructed from it; reverse destruction
    // then removes the widget first.
    DataModel::Objects::CCaptureCurve curve;
    CGUICurveViewer widget{curve};
    BenchSurface surface{C2DSize(600, 200)};
};

void CurveGraphFullRepaint(benchmark::State& state)
{
    CurveGraph graph;
    for (auto _ : state)
        graph.surface.Paint(graph.widget.GetCurveGraphics());
}

void CurveGraphStripRepaint(benchmark::State& state)
{
    CurveGraph graph;
    // The strip is 10 pixels wide in the middle of the graph, 2,000 of 120,000 pixels or one
    // sixtieth. Comparing with the full repaint shows how much of the cost follows the clipped
    // area.
    for (auto _ : state)
        graph.surface.Paint(graph.widget.GetCurveGraphics(), C2DRectangle(295, 0, 10, 200));
}

// 11 x 9 positions with 4 subdivisions on 600 x 300.
void GridRepaint(benchmark::State& state)
{
    // The two descriptions are passed to the grid's constructor and stay in scope for as long as
    // the grid does.
    CParamInfo x(kParamInteger, 0, 10);
    CParamInfo y(kParamInteger, 0, 8);
    CGUIGrid grid(x, y);
    grid.SetSize(C2DSize(600, 300));
    grid.GetGridGraphics().SetXSubdivCount(4);
    grid.GetGridGraphics().SetYSubdivCount(4);
    BenchSurface surface(C2DSize(600, 300));
    for (auto _ : state)
        surface.Paint(grid.GetGridGraphics());
}

// 11 labels across 600 pixels.
void RulerRepaint(benchmark::State& state)
{
    CParamInfo info(kParamInteger, 0, 10);
    CGUIRuler ruler(info);
    ruler.SetSize(C2DSize(600, 20));
    BenchSurface surface(C2DSize(600, 20));
    for (auto _ : state)
        surface.Paint(ruler.GetRulerGraphics());
}

} // namespace

BENCHMARK(CurveGraphFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(CurveGraphStripRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(RulerRepaint)->Unit(benchmark::kMicrosecond);
