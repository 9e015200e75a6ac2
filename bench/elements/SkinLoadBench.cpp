/*
 * Times a generated skin of plain texts and images, both its load and its full repaint, on a
 * headless window backend. The host struct writes two images and the skin text to a temporary
 * folder and opens a window, then Load builds a widget from that file. One benchmark loads into a
 * new widget per iteration, the other repaints a single widget again and again. Widgets have to be
 * destroyed before the host, whose destructor takes down the window and the folder.
 */
#include "elements/CGUISkinWidget.h"

#include "core/containers/C2DGeometry.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using Morvo::AppEngine::CGUISkinWidget;

// The product of the three, 10 * 5 * 4 = 200, is the element count in the benchmark names; change
// them together.
constexpr int kRows = 10;
constexpr int kColumnsPerRow = 5;
constexpr int kElementsPerColumn = 4;

intptr_t SkinBenchProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(window, code, p1, p2);
}

// Two 24 x 16 images drawn with cairo, one opaque and one with alpha.
void WriteImages(const std::string& folder)
{
    for (int i = 0; i < 2; ++i)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 16);
        cairo_t* cr = cairo_create(surface);
        // image0 is opaque with green 0.3, image1 has alpha 0.6 and green 0.7.
        cairo_set_source_rgba(cr, 0.8, 0.3 + 0.4 * i, 0.2, i == 0 ? 1.0 : 0.6);
        cairo_paint(cr);
        // The inner rectangle is opaque in both images, so image1 mixes opaque and translucent
        // pixels.
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_rectangle(cr, 4, 4, 16, 8);
        cairo_fill(cr);
        cairo_destroy(cr);
        // The context is destroyed first, which ends the drawing before the surface is written
        // out.
        cairo_surface_write_to_png(surface, (folder + "/image" + std::to_string(i) + ".png").c_str());
        cairo_surface_destroy(surface);
    }
}

// 200 elements, TEXT and IMAGE in turn, in columns nested in rows nested in
// one column.
std::string SkinText()
{
    std::string text = "<SKIN background_color=\"#202428\" text_color=\"#E0E0E0\"><COLUMN spacing=\"2\">";
    int n = 0;
    for (int row = 0; row < kRows; ++row)
    {
        text += "<ROW spacing=\"4\">";
        for (int column = 0; column < kColumnsPerRow; ++column)
        {
            text += "<COLUMN>";
            // n counts through all columns and is not reset. Even n gives a text, odd n an image,
            // and n / 2 % 2 switches between the files: 1 takes image0, 3 image1, 5 image0. That
            // makes 100 texts and 50 uses of each image.
            for (int i = 0; i < kElementsPerColumn; ++i, ++n)
                text += n % 2 ? "<IMAGE image=\"image" + std::to_string(n / 2 % 2) + ".png\"/>"
                              : "<TEXT value=\"Label " + std::to_string(n) + "\"/>";
            text += "</COLUMN>";
        }
        text += "</ROW>";
    }
    return text + "</COLUMN></SKIN>";
}

// A headless host of 800 x 700 and the skin file in a temporary folder.
struct SkinBenchHost
{
    ws::WindowId host = nullptr;
    std::string folder;
    std::string skin;

    SkinBenchHost()
    {
        // Guarded by a static because this constructor runs again each time a benchmark function
        // is entered, while the backend and the class are set up once per process.
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "skin_load_bench";
            desc.proc = &SkinBenchProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams window;
        window.class_name = "skin_load_bench";
        window.style = ws::styles::popup | ws::styles::visible;
        window.w = 800;
        window.h = 700;
        host = ws::create_window(window);
        ws::activate(host);

        std::string pattern = (std::filesystem::temp_directory_path() / "morvo-skinbench-XXXXXX").string();
        // On success the pattern has been rewritten in place with the real folder name.
        if (mkdtemp(pattern.data()))
            folder = pattern;
        WriteImages(folder);
        skin = folder + "/bench.skml";
        // The temporary stream closes at the semicolon, so the text is complete on disk before a
        // load reads it.
        std::ofstream(skin) << SkinText();
    }
    ~SkinBenchHost()
    {
        // Order matters: adapters let go while the window is alive, the window is destroyed, and
        // the pump clears the messages this left. Removing the folder reports through an error
        // code and so does not throw.
        Morvo::GUI::DetachAllWidgetAdapters();
        ws::destroy_window(host);
        ws::pump();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // Returns null when the skin fails to load. The size is set first, equal to the host window's
    // 800 x 700, so it is in place when the skin is built.
    std::unique_ptr<CGUISkinWidget> Load()
    {
        auto widget = std::make_unique<CGUISkinWidget>();
        widget->SetSize({800, 700});
        widget->SetLoadReportEnabled(false);
        if (!widget->CreateWithSkin(Morvo::GUI::LookupOrCreateWidget(host), skin.c_str(), true))
            return nullptr;
        // Counts as part of the load: messages queued by the build are handled before the widget
        // is returned.
        ws::pump();
        return widget;
    }
};

// Pre-parse, main pass and build into a new widget; the unload is not timed.
void SkinLoadOf200Elements(benchmark::State& state)
{
    SkinBenchHost host;
    for (auto _ : state)
    {
        std::unique_ptr<CGUISkinWidget> widget = host.Load();
        if (!widget)
        {
            state.SkipWithError("the skin does not load");
            break;
        }
        state.PauseTiming();
        // Unloading and its messages stay outside the clock, and the next iteration starts with an
        // empty queue.
        widget.reset();
        ws::pump();
        state.ResumeTiming();
    }
}
BENCHMARK(SkinLoadOf200Elements)->Unit(benchmark::kMillisecond);

void SkinFullRedrawOf200Elements(benchmark::State& state)
{
    SkinBenchHost host;
    // Declared after host and therefore destroyed before it, also on the early return.
    std::unique_ptr<CGUISkinWidget> widget = host.Load();
    if (!widget)
    {
        state.SkipWithError("the skin does not load");
        return;
    }
    const Morvo::Core::C2DSize size = widget->GetSize();
    for (auto _ : state)
    {
        widget->RedrawRect(Morvo::Core::C2DRectangle(0, 0, size.width, size.height), true);
        // Handles the messages of this redraw inside the timed iteration, so none are carried over
        // to the next.
        ws::pump();
    }
}
BENCHMARK(SkinFullRedrawOf200Elements)->Unit(benchmark::kMillisecond);

} // namespace
