// A skin of 200 parameter controls (knobs, sliders, buttons, meters and
// parameter texts over 200 parameters) loaded into a skin widget.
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
#include <string>

namespace
{

// Passes all messages to the default handling, so the host window adds no work of its own to what
// the benchmarks time.
intptr_t ControlsLoadBenchProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(window, code, p1, p2);
}

// A PNG of `frames` vertical frames of w x h, each a shade of its own.
void WriteStrip(const std::string& path, int w, int h, int frames)
{
    // The frames share one tall surface: knob.png, 64 frames of 32 x 32, comes out as 32 x 2048.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h * frames);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < frames; ++i)
    {
        // Red rises and blue falls with the frame index: frame 16 of 64 gets red 0.25 and blue
        // 0.75. The cast to double matters, as an integer division would give 0 for each i below
        // frames.
        cairo_set_source_rgb(cr, i / double(frames), 0.3, 1.0 - i / double(frames));
        cairo_rectangle(cr, 0, h * i, w, h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// The skin: 10 rows of 20 controls, a control of each kind in turn.
std::string ControlsSkin()
{
    std::string text = "<SKIN width=\"800\" height=\"600\"><MODEL>";
    // Defaults repeat 0 to 9 and so stay inside the declared range of 0 to 10: p37 starts at 7.
    for (int i = 0; i < 200; ++i)
        text += "<PARAM id=\"p" + std::to_string(i) + "\" min=\"0\" max=\"10\" default=\"" +
                std::to_string(i % 10) + "\"/>";
    text += "</MODEL><COLUMN spacing=\"2\">";
    for (int row = 0; row < 10; ++row)
    {
        text += "<ROW spacing=\"2\">";
        for (int column = 0; column < 20; ++column)
        {
            // Numbers the controls row by row, so that each of the parameters p0 to p199 declared
            // above is used by exactly one control. Row 3, column 7 gives p67.
            const std::string id = "p" + std::to_string(row * 20 + column);
            // Twenty columns hold each of the five kinds four times, which makes 40 of a kind in
            // the skin. Column 7 falls in case 2, a button.
            switch (column % 5)
            {
            case 0:
                text += "<IMAGE_PARAM_KNOB param_id=\"" + id + "\" image=\"knob.png\" images_count=\"64\"/>";
                break;
            case 1:
                text += "<IMAGE_PARAM_SLIDER param_id=\"" + id +
                        "\" image=\"bar.png\" thumb_image=\"thumb.png\"/>";
                break;
            case 2:
                text += "<IMAGE_PARAM_BUTTON param_id=\"" + id + "\" image=\"button.png\"/>";
                break;
            case 3:
                text +=
                    "<IMAGE_PARAM_METER param_id=\"" + id + "\" image=\"meter.png\" images_count=\"16\"/>";
                break;
            default:
                text += "<PARAM_TEXT param_id=\"" + id + "\" width=\"36\"/>";
                break;
            }
        }
        text += "</ROW>";
    }
    return text + "</COLUMN></SKIN>";
}

// An 800 x 600 host window and a folder holding the skin and its images.
struct ControlsLoadSetup
{
    ws::WindowId host = nullptr;
    std::string folder;
    std::string skin;

    ControlsLoadSetup()
    {
        // The static initialiser runs once per process, while a setup is built each time a
        // benchmark function is entered. The backend is therefore installed and the class
        // registered a single time, before the first window is created.
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "controls_load_bench";
            desc.proc = &ControlsLoadBenchProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams window;
        window.class_name = "controls_load_bench";
        window.style = ws::styles::popup | ws::styles::visible;
        window.w = 800;
        window.h = 600;
        host = ws::create_window(window);
        ws::activate(host);

        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string that ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "controls-load-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
        // The frame counts have to agree with images_count in ControlsSkin: 64 for the knob and 16
        // for the meter. The file names must match the ones written there too.
        WriteStrip(folder + "/knob.png", 32, 32, 64);
        WriteStrip(folder + "/bar.png", 12, 48, 1);
        WriteStrip(folder + "/thumb.png", 12, 6, 1);
        WriteStrip(folder + "/button.png", 24, 16, 2);
        WriteStrip(folder + "/meter.png", 10, 40, 16);
        skin = folder + "/controls.xml";
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before Load opens the file.
        std::ofstream(skin) << ControlsSkin();
    }
    ~ControlsLoadSetup()
    {
        // Adapters are detached while the host window still exists; the pump then handles what its
        // destruction queued. The folder goes last, through the overload that reports by error
        // code, since an exception must not leave a destructor.
        Morvo::GUI::DetachAllWidgetAdapters();
        ws::destroy_window(host);
        ws::pump();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    bool Load(Morvo::AppEngine::CGUISkinWidget& widget)
    {
        // Has to come before CreateWithSkin, which does the load that the setting is meant for.
        widget.SetLoadReportEnabled(false);
        return widget.CreateWithSkin(Morvo::GUI::LookupOrCreateWidget(host), skin.c_str(), true);
    }
};

void ControlsSkinLoad(benchmark::State& state)
{
    ControlsLoadSetup setup;
    for (auto _ : state)
    {
        Morvo::AppEngine::CGUISkinWidget widget;
        if (!setup.Load(widget))
            state.SkipWithError("the skin did not load");
        state.PauseTiming();
        // The unload is kept out of the measured time. Only the destructor of the already
        // destroyed widget runs after timing resumes.
        widget.Destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(ControlsSkinLoad)->Unit(benchmark::kMillisecond);

void ControlsSkinFullRedraw(benchmark::State& state)
{
    // Declared before the widget so that it is destroyed after it: the host window and the image
    // folder outlast the widget.
    ControlsLoadSetup setup;
    Morvo::AppEngine::CGUISkinWidget widget;
    if (!setup.Load(widget))
    {
        state.SkipWithError("the skin did not load");
        return;
    }
    // Handles the messages left by the load here, so that the first timed iteration does not pay
    // for them.
    ws::pump();
    const Morvo::Core::C2DSize size = widget.GetSize();
    for (auto _ : state)
    {
        widget.RedrawRect(Morvo::Core::C2DRectangle(0, 0, size.width, size.height), true);
        // Part of the timed work: messages queued by the redraw are handled in the iteration that
        // caused them and do not pile up.
        ws::pump();
    }
    widget.Destroy();
}
BENCHMARK(ControlsSkinFullRedraw)->Unit(benchmark::kMillisecond);

} // namespace
