#include "controls/widgets/CGUICurveOverTimeColorMap.h"
#include "controls/widgets/CGUISurfaceColorMap.h"
#include "core/threads/IPreciseCounter.h"
#include "core/threads/ITimerProvider.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "dsp/descriptions/CParamInfo.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "math/functions/IBinaryFunction.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <memory>

using namespace Morvo;
using namespace Morvo::DataModel::GUIWidgets;
using Morvo::Core::C2DSize;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::kParamReal;

namespace
{

// An image surface the size of the widget.
std::unique_ptr<Graphics::IDrawSurface> TargetOf(C2DSize size)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(target));
    cairo_surface_destroy(target);
    return surface;
}

// Time that moves only when the benchmark says so, in milliseconds.
class StepClock : public System::IPreciseCounter
{
public:
    int64_t Read() const override { return now; }
    int64_t GetFrequency() const override { return 1000; }
    int64_t now = 0;
};

// Keeps no timers: the benchmark ticks the drawer itself.
class NoTimers : public System::ITimerProvider
{
public:
    Core::ICommand* AddTimer(int, Core::ICommand* command) override { return command; }
    void RemoveTimer(Core::ICommand*, bool) override {}
};

// A ripple over the unit square.
class Ripple : public virtual Math::IBinaryFunction
{
public:
    double Evaluate(double x, double y) const override { return 0.5 + 0.5 * std::sin(12 * x * y); }
    IBinaryFunction* Clone() const override { return new Ripple; }
    const char* GetTypeId() const override { return "Ripple"; }
    bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }
};

// A 300 x 200 picture of 3 s: each 50 ms tick samples one slice of 200 and
// interpolates four, then the picture is painted.
void BM_CurveOverTimeTickAndPaint(benchmark::State& state)
{
    DataModel::Objects::CCaptureCurve curve;
    curve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
    curve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
    NoTimers timers;
    StepClock clock;
    CGUICurveOverTimeColorMap widget(timers, curve, &clock);
    CGUICurveOverTimeColorMapDrawer& drawer = widget.GetMapDrawer();
    drawer.SetDuration(3000);
    drawer.SetSize(C2DSize(300, 200));
    auto surface = TargetOf(drawer.GetSize());
    drawer.OnTimer();
    for (auto _ : state)
    {
        clock.now += 50;
        drawer.OnTimer();
        drawer.Draw(surface.get());
    }
}
BENCHMARK(BM_CurveOverTimeTickAndPaint)->Unit(benchmark::kMicrosecond);

// A 200 x 100 map of continuous axes at one sample per pixel.
void BM_SurfaceColorMapPaint(benchmark::State& state)
{
    DataModel::Objects::CCaptureSurface surface;
    surface.GetSurfaceInfo().SetXParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
    surface.GetSurfaceInfo().SetYParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
    surface.GetSurfaceInfo().SetZParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
    surface.SetValue(Ripple());
    CGUISurfaceColorMap widget(surface);
    CGUISurfaceColorMapDrawer& drawer = widget.GetMapDrawer();
    drawer.SetSize(C2DSize(200, 100));
    auto target = TargetOf(drawer.GetSize());
    for (auto _ : state)
        drawer.Draw(target.get());
}
BENCHMARK(BM_SurfaceColorMapPaint)->Unit(benchmark::kMicrosecond);

} // namespace
