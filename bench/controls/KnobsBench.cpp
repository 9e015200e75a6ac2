/*
 * Measures 200 film-strip knobs in a headless window, both when the whole panel is redrawn and
 * when one knob is dragged with the mouse. A panel object creates the host, the shared strip
 * image, one parameter per knob and the widget tree, then attaches the tree through an adapter.
 * The drag benchmark injects input events and pumps the queue after each step, so input handling,
 * parameter change and repaint are timed together. It relies on the first knob lying at the host's
 * origin.
 */
#include "controls/widgets/CGUIImageParamKnob.h"

#include "gui/lightwidgets/CLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/2d/CColorDrawer.h"
#include "graphics/draw/CBitmap.h"

#include "datamodel/objects/CCaptureParam.h"
#include "dsp/descriptions/CParamInfo.h"

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Morvo::DataModel::GUIWidgets;
using Morvo::Core::C2DSize;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::Graphics::CDIBBitmap;

namespace
{

// Leaves every message to the default handling; the class only needs some procedure to be
// registered.
intptr_t KnobBenchProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(window, code, p1, p2);
}

// An opaque 800 x 600 background under the knobs.
class KnobBackground : public Morvo::GUI::CLightWidget
{
public:
    KnobBackground()
    {
        m_fill.SetSize(C2DSize(800, 600));
        // Follows the sizing of the fill. The matching disconnect in the destructor runs before
        // m_fill is destroyed.
        ConnectContentGraphics();
    }
    ~KnobBackground() override { DisconnectContentGraphics(); }
    Morvo::Graphics::I2DGraphics* GetContentGraphics() override { return &m_fill; }

private:
    Morvo::Graphics::CColorDrawer m_fill{{30, 30, 36}, false};
};

// 200 knobs (48 x 48 frames of a 64-frame strip) on a 16-column grid of an
// 800 x 600 host.
struct KnobPanel
{
    ws::WindowId host = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    std::vector<std::unique_ptr<CCaptureParam>> params;
    std::unique_ptr<CDIBBitmap> strip;

    KnobPanel()
    {
        // Runs once per process even though each benchmark call constructs another KnobPanel, so
        // the class name is registered a single time here.
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "knob_bench";
            desc.proc = &KnobBenchProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams window;
        window.class_name = "knob_bench";
        window.style = ws::styles::popup | ws::styles::visible;
        window.w = 800;
        window.h = 600;
        host = ws::create_window(window);
        ws::activate(host);

        strip = std::make_unique<CDIBBitmap>(C2DSize(48, 48 * 64), 32);
        auto* pixels = static_cast<uint32_t*>(strip->GetPixels());
        // Gives each 48-row frame its own red level and a green ramp across the columns. Row 100
        // lies in frame 2, so its red is 8; the last frame reaches 252, still within a byte.
        for (int y = 0; y < 48 * 64; ++y)
            for (int x = 0; x < 48; ++x)
                pixels[size_t(y) * 48 + size_t(x)] =
                    0xFF000000u | uint32_t(y / 48 * 4) << 16 | uint32_t(x * 5) << 8;

        auto* panel = new KnobBackground;
        for (int i = 0; i < 200; ++i)
        {
            params.push_back(std::make_unique<CCaptureParam>());
            CCaptureParam& param = *params.back();
            param.GetParamInfo().SetType(Morvo::DataModel::Objects::kParamReal);
            param.GetParamInfo().SetMax(1);
            param.SetValue(0.25);
            auto* knob = new CGUIImageParamKnob(param);
            auto& graphics = knob->GetKnobGraphics();
            graphics.SetImagesCount(64);
            // The same strip fills all five entries, so the knob looks alike whichever of them it
            // draws.
            for (int entry = 0; entry < 5; ++entry)
                graphics.SetNormalImage(entry, *strip, nullptr);
            graphics.FitSizeToImages();
            // Knob 0 is at (0, 0), where the drag benchmark presses; knob 16 starts the second row
            // at (0, 46).
            knob->SetPosition({i % 16 * 50, i / 16 * 46});
            panel->AddChild(knob, true);
        }
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(panel, true);
        adapter->Create(Morvo::GUI::LookupOrCreateWidget(host));
        ws::pump();
    }
    ~KnobPanel()
    {
        // Taken down before the parameters and the strip, which the knobs were built on and which
        // are released only after this body ends.
        adapter.reset();
        Morvo::GUI::DetachAllWidgetAdapters();
        ws::destroy_window(host);
        ws::pump();
    }
};

void KnobsFullRedraw(benchmark::State& state)
{
    KnobPanel panel;
    for (auto _ : state)
    {
        panel.adapter->GetRootWidget()->InvalidateAll();
        ws::pump();
    }
}
BENCHMARK(KnobsFullRedraw)->Unit(benchmark::kMillisecond);

// One drag of 100 moves on the first knob, up and back down, each move
// handled and the knob repainted.
void KnobDragOf100Moves(benchmark::State& state)
{
    KnobPanel panel;
    int x = 10;
    for (auto _ : state)
    {
        // Presses alternate between two points, so none is a double click.
        x = x == 10 ? 38 : 10;
        // Both points, (10, 24) and (38, 24), lie inside the first knob, at half its height. The
        // pointer is moved there before the button goes down, and the press is pumped before the
        // drag starts.
        ws::input::mouse_move({x, 24});
        ws::input::mouse_button(ws::input::Button::left, true);
        ws::pump();
        for (int i = 1; i <= 100; ++i)
        {
            // The pointer climbs one pixel per move to y = -26 at i = 50, then returns to y = 24
            // at i = 100. Most of the path is above the knob and the host, so the drag depends on
            // the knob still receiving moves out there.
            ws::input::mouse_move({x, 24 - (i <= 50 ? i : 100 - i)});
            // Pumping inside the loop has each move processed before the next is injected.
            ws::pump();
        }
        ws::input::mouse_button(ws::input::Button::left, false);
        ws::pump();
    }
    // Parameter 0 belongs to the dragged knob. If it is still capturing after the last release,
    // the drag was not completed and the timings are reported as an error.
    if (panel.params[0]->IsCapturing())
        state.SkipWithError("the drag did not end");
}
BENCHMARK(KnobDragOf100Moves)->Unit(benchmark::kMillisecond);

} // namespace
