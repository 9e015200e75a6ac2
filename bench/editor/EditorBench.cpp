#include "editor/CAudioPluginSkinGUI.h"

#include "effect/product/VandrelHooks.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginInternalsBase.h"
#include "plugin/object/ProductPluginHooks.h"
#include "plugin/settings/CAudioPluginFilePaths.h"
#include "plugin/settings/TAudioPluginConfig.h"

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

using Morvo::Audio::Plugin::CAudioPluginSkinGUI;

intptr_t EditorBenchProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(window, code, p1, p2);
}

// A profile folder of its own, removed afterwards.
struct BenchProfile
{
    BenchProfile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "editor-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~BenchProfile()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;
};

// The in-process plug-in with the skin editor over the build's data folder
// and a fresh profile, so the editor opens on the product's own skin; a
// 1280 x 800 window of the headless window system to open it in.
struct EditorBenchHost
{
    EditorBenchHost()
        : config(VANDREL_PLUGIN_LIBRARY, (profile.path + "/config").c_str(),
                 (profile.path + "/Documents").c_str())
    {
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "editor_bench";
            desc.proc = &EditorBenchProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        Morvo::Audio::Plugin::CAudioPluginDescriptor descriptor;
        descriptor.effect = PluginsFilters::VandrelHooks::CreateEffect();
        descriptor.productInfo = PluginsFilters::VandrelHooks::GetProductInfo();
        descriptor.options = PluginsFilters::VandrelHooks::GetOptions();
        editor = new CAudioPluginSkinGUI();
        descriptor.editor = editor;
        plugin = std::make_unique<Morvo::Audio::Plugin::CAudioPluginFromCore>(
            "editor-bench", descriptor,
            new Morvo::Audio::Plugin::CAudioPluginInternalsBase(descriptor, &config));
        ws::CreateParams params;
        params.class_name = "editor_bench";
        params.style = ws::styles::popup | ws::styles::visible;
        params.w = 1280;
        params.h = 800;
        window = ws::create_window(params);
    }
    ~EditorBenchHost()
    {
        editor->Close();
        ws::pump();
        plugin.reset();
        Morvo::GUI::DetachAllWidgetAdapters();
        ws::destroy_window(window);
        ws::pump();
    }

    // Opens and shows the editor as a host's view does, and lets the first
    // paint run.
    bool Open()
    {
        const bool opened = editor->Open(window);
        editor->Show(true);
        ws::pump();
        return opened && editor->GetSkinWidget().IsLoaded() &&
               ws::is_visible(editor->GetSkinWidget().GetHandle());
    }

    BenchProfile profile;
    Morvo::Audio::Plugin::TAudioPluginConfig<Morvo::Audio::Plugin::CAudioPluginDllFilePaths> config;
    CAudioPluginSkinGUI* editor = nullptr;
    std::unique_ptr<Morvo::Audio::Plugin::CAudioPluginFromCore> plugin;
    ws::WindowId window = nullptr;
};

// Pre-parse, the editor's objects and the plug-in model, and the main pass
// of the product skin into an open editor.
void EditorSkinLoad(benchmark::State& state)
{
    EditorBenchHost host;
    if (!host.Open())
    {
        state.SkipWithError("the editor does not open");
        return;
    }
    const std::string skin = host.editor->GetSkinFilePath();
    for (auto _ : state)
    {
        host.editor->SetSkinFilePath(skin.c_str());
        if (!host.editor->LoadSkinFile())
        {
            state.SkipWithError("the product skin does not load");
            break;
        }
    }
}
BENCHMARK(EditorSkinLoad)->Unit(benchmark::kMillisecond);

// Open into the window until the first paint ends; the close is not timed.
void EditorOpen(benchmark::State& state)
{
    EditorBenchHost host;
    for (auto _ : state)
    {
        if (!host.Open())
        {
            state.SkipWithError("the editor does not open");
            break;
        }
        state.PauseTiming();
        host.editor->Close();
        ws::pump();
        state.ResumeTiming();
    }
}
BENCHMARK(EditorOpen)->Unit(benchmark::kMillisecond);

// The whole editor invalidated and painted.
void EditorFullRedraw(benchmark::State& state)
{
    EditorBenchHost host;
    if (!host.Open())
    {
        state.SkipWithError("the editor does not open");
        return;
    }
    Morvo::AppEngine::CGUISkinWidget& skin = host.editor->GetSkinWidget();
    const Morvo::Core::C2DSize size = skin.GetSize();
    for (auto _ : state)
    {
        skin.RedrawRect(Morvo::Core::C2DRectangle(0, 0, size.width, size.height), true);
        ws::pump();
    }
}
BENCHMARK(EditorFullRedraw)->Unit(benchmark::kMillisecond);

} // namespace
