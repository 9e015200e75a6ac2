#include "CPluginProcessor.h"
#include "CSkinModelStandIn.h"
#include "SkinCapture.h"

#include "core/containers/C2DGeometry.h"
#include "elements/CGUISkinWidget.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginInternalsBase.h"

#include "ws/backend.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

using Morvo::AppEngine::CGUISkinWidget;

// The factory default skin against the model stand-in over the in-process
// plug-in, as the skin snapshot program loads it.
struct DefaultSkinBenchHost
{
    // Reads plugin while initialising standIn, which works only because plugin is declared first
    // and so is constructed first.
    DefaultSkinBenchHost()
        : standIn(VandrelSkinshot::SourcesOf(plugin.GetPlugin().GetPluginObject().GetConnections()))
    {
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            return true;
        }();
        (void)backend;
        host = VandrelSkinshot::CreateHostWindow(1, 1);
    }
    ~DefaultSkinBenchHost()
    {
        Morvo::GUI::DetachAllWidgetAdapters();
        ws::destroy_window(host);
        ws::pump();
    }

    // Returns null when the skin fails to load; the caller has to check. The pump is inside, so a
    // timed load includes the messages it queued.
    std::unique_ptr<CGUISkinWidget> Load()
    {
        auto widget = std::make_unique<CGUISkinWidget>();
        widget->SetLoadReportEnabled(false);
        if (!standIn.Load(*widget, Morvo::GUI::LookupOrCreateWidget(host), kSkin))
            return nullptr;
        ws::pump();
        return widget;
    }

    static constexpr const char* kSkin = DEFAULT_SKIN_FILE;
    VandrelHost::CPluginProcessor plugin;
    VandrelSkinshot::CSkinModelStandIn standIn;
    ws::WindowId host = nullptr;
};

// Constants, pre-parse, publication and the main pass into a new widget;
// the unload is not timed.
void DefaultSkinLoad(benchmark::State& state)
{
    DefaultSkinBenchHost host;
    for (auto _ : state)
    {
        std::unique_ptr<CGUISkinWidget> widget = host.Load();
        if (!widget)
        {
            state.SkipWithError("the default skin does not load");
            break;
        }
        state.PauseTiming();
        // Dropping the widget and pumping while the clock is stopped leaves an empty queue for the
        // next load.
        widget.reset();
        ws::pump();
        state.ResumeTiming();
    }
}
BENCHMARK(DefaultSkinLoad)->Unit(benchmark::kMillisecond);

void DefaultSkinFullRedraw(benchmark::State& state)
{
    DefaultSkinBenchHost host;
    // Declared after host, so it is destroyed first on each way out, the early return included.
    std::unique_ptr<CGUISkinWidget> widget = host.Load();
    if (!widget)
    {
        state.SkipWithError("the default skin does not load");
        return;
    }
    const Morvo::Core::C2DSize size = widget->GetSize();
    for (auto _ : state)
    {
        widget->RedrawRect(Morvo::Core::C2DRectangle(0, 0, size.width, size.height), true);
        ws::pump();
    }
}
BENCHMARK(DefaultSkinFullRedraw)->Unit(benchmark::kMillisecond);

} // namespace
