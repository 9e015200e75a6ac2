/*
 * Times repainting a tree of light widgets hosted in one headless window. The editor struct builds
 * a root, groups and leaf widgets, gives the root to an adapter and attaches that to the window.
 * Each benchmark then invalidates something and pumps the queue so that the repaint happens inside
 * the iteration: the first takes the whole tree, the second a single leaf. The difference shows
 * what a small change costs next to a full redraw.
 */
#include "gui/lightwidgets/CLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/2d/C2DRectangleGraphics.h"
#include "graphics/2d/CColorDrawer.h"
#include "graphics/2d/CTextDrawer.h"

#include "core/events/CEventProvider.h"
#include "core/events/TValue.h"

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Morvo::GUI;
using namespace Morvo::Graphics;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

intptr_t PlainProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(window, code, p1, p2);
}

// A light widget over any graphics object it owns.
class GraphicsLight : public CLightWidget
{
public:
    // Connecting comes last, since it needs the graphics object in place, already sized. The
    // rectangle is split: its size goes to the graphics and its origin to the widget, relative to
    // the parent.
    GraphicsLight(std::unique_ptr<I2DGraphics> graphics, C2DRectangle r) : m_graphics(std::move(graphics))
    {
        m_graphics->SetSize(C2DSize(r.width, r.height));
        SetPosition(C2DPoint(r.x, r.y));
        ConnectContentGraphics();
    }
    // Disconnects here and not in the base class, because by then m_graphics is gone and
    // GetContentGraphics no longer reaches this override.
    ~GraphicsLight() override { DisconnectContentGraphics(); }
    I2DGraphics* GetContentGraphics() override { return m_graphics.get(); }

private:
    std::unique_ptr<I2DGraphics> m_graphics;
};

using Text = Morvo::Core::TValue<const char*, Morvo::Core::CEventProvider>;

// An 800 x 600 editor: 20 groups of 9 widgets (colour, frame and text),
// a tenth of them at half opacity, two groups buffered.
struct Editor
{
    ws::WindowId host = nullptr;
    std::unique_ptr<CLightWidgetAdapter> adapter;
    // The text drawers point into these values, so they must outlive the widgets. They sit on the
    // heap one by one, which keeps their addresses stable while the vector grows.
    std::vector<std::unique_ptr<Text>> texts;
    ILightWidget* probe = nullptr;

    Editor()
    {
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "light_bench";
            desc.proc = &PlainProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams params;
        params.class_name = "light_bench";
        params.style = ws::styles::popup | ws::styles::visible;
        params.w = 800;
        params.h = 600;
        host = ws::create_window(params);

        auto* root = new GraphicsLight(std::make_unique<CColorDrawer>(CRGBColor{40, 40, 40}, false),
                                       C2DRectangle(0, 0, 800, 600));
        int n = 0;
        for (int g = 0; g < 20; ++g)
        {
            // Five columns and four rows of groups: g = 7 lands at 320, 150, and the last, g = 19,
            // ends at 790, 590, inside the root.
            auto* group = new GraphicsLight(std::make_unique<CColorDrawer>(CRGBColor{60, 60, 70}, false),
                                            C2DRectangle((g % 5) * 160, (g / 5) * 150, 150, 140));
            root->AddChild(group, true);
            group->SetBuffered(g == 3 || g == 11);
            for (int i = 0; i < 9; ++i, ++n)
            {
                // A 3 x 3 grid inside the group: i = 8 gives 100, 94 and ends at 144, 134, within
                // the 150 x 140 group.
                const C2DRectangle r((i % 3) * 48 + 4, (i / 3) * 45 + 4, 44, 40);
                std::unique_ptr<I2DGraphics> graphics;
                // The column picks the kind, so each group gets three colours, three frames and
                // three texts.
                if (i % 3 == 0)
                    graphics = std::make_unique<CColorDrawer>(CRGBColor{uint8_t(20 * i), 120, 200}, true);
                else if (i % 3 == 1)
                    graphics = std::make_unique<C2DRectangleGraphics>();
                else
                {
                    texts.push_back(std::make_unique<Text>());
                    texts.back()->SetValue(("Param " + std::to_string(n)).c_str());
                    auto text = std::make_unique<CTextDrawer>(texts.back().get());
                    text->SetAutoSizeAll(false);
                    text->SetFitMode(2);
                    graphics = std::move(text);
                }
                auto* widget = new GraphicsLight(std::move(graphics), r);
                // n runs on across groups, so the translucent widgets fall at different places in
                // them: 18 of the 180, from n = 0 to n = 170.
                if (n % 10 == 0)
                    widget->SetOpacity(0.5);
                group->AddChild(widget, true);
                // Picks the first widget of group 7, a colour box with n = 63. It is neither
                // translucent nor in a buffered group, so the single redraw measures the plain
                // case.
                if (!probe && i == 0 && g == 7)
                    probe = widget;
            }
        }
        adapter = std::make_unique<CLightWidgetAdapter>(root, true);
        adapter->Create(LookupOrCreateWidget(host));
        // Handles the messages of window creation and attachment before a benchmark starts its
        // clock.
        ws::pump();
    }
    ~Editor()
    {
        // The adapter goes first, while the host window and the text values still exist; the
        // window follows after the remaining adapters are detached.
        adapter.reset();
        DetachAllWidgetAdapters();
        ws::destroy_window(host);
        ws::pump();
    }
};

void LightTreeFullRedraw(benchmark::State& state)
{
    Editor editor;
    for (auto _ : state)
    {
        editor.adapter->GetRootWidget()->InvalidateAll();
        ws::pump();
    }
}
BENCHMARK(LightTreeFullRedraw)->Unit(benchmark::kMillisecond);

void LightWidgetRedraw(benchmark::State& state)
{
    Editor editor;
    for (auto _ : state)
    {
        // Same pump as the full redraw but only one widget invalidated, hence the unit of
        // microseconds.
        editor.probe->InvalidateAll();
        ws::pump();
    }
}
BENCHMARK(LightWidgetRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
