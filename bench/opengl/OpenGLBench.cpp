/*
 * Times a full repaint of one widget tree in two hosts, the OpenGL adapter and the plain one. Tree
 * builds a headless window, the widgets and the host before timing starts; PaintWholeTree then
 * invalidates the whole tree and paints it once per pass. Since tree and loop are shared, a
 * difference between the two figures comes from the host.
 */
#include "opengl/CGLLightWidgetAdapter.h"

#include "gui/lightwidgets/CLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/2d/CColorDrawer.h"
#include "graphics/2d/CTextDrawer.h"

#include "core/events/CEventProvider.h"
#include "core/events/TValue.h"

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/gl.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

class GraphicsLight : public CLightWidget
{
public:
    // The graphics are sized and stored before they are connected, because GetContentGraphics
    // returns this member.
    GraphicsLight(std::unique_ptr<I2DGraphics> graphics, C2DRectangle r) : m_graphics(std::move(graphics))
    {
        m_graphics->SetSize(C2DSize(r.width, r.height));
        SetPosition(C2DPoint(r.x, r.y));
        ConnectContentGraphics();
    }
    // Disconnecting in the destructor body matters: m_graphics is destroyed only after the body
    // has run, so it still exists here.
    ~GraphicsLight() override { DisconnectContentGraphics(); }
    I2DGraphics* GetContentGraphics() override { return m_graphics.get(); }

private:
    std::unique_ptr<I2DGraphics> m_graphics;
};

using Text = Morvo::Core::TValue<const char*, Morvo::Core::CEventProvider>;

// An 800 x 600 root over 200 widgets, colour and text in turn, in either
// host.
template <class Host>
struct Tree
{
    ws::WindowId window = nullptr;
    std::unique_ptr<Host> host;
    // The text drawers hold raw pointers to these values, so the values must outlive the widgets.
    // Members are destroyed in reverse order, which would free the texts before the host; the
    // destructor therefore resets the host by hand.
    std::vector<std::unique_ptr<Text>> texts;

    Tree()
    {
        // A static initialiser, so that repeated runs with the same Host do not register the
        // window class again.
        static const bool backend = []
        {
            // These variables point GL at Mesa and its llvmpipe software renderer. They are set
            // before the backend is made, so that they are in place when a driver is loaded.
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/usr/share/glvnd/egl_vendor.d/50_mesa.json", 1);
            setenv("GALLIUM_DRIVER", "llvmpipe", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "opengl_bench";
            desc.proc = &PlainProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams params;
        params.class_name = "opengl_bench";
        params.style = ws::styles::popup | ws::styles::visible;
        params.w = 800;
        params.h = 600;
        window = ws::create_window(params);

        auto* root = new GraphicsLight(std::make_unique<CColorDrawer>(CRGBColor{40, 40, 40}, false),
                                       C2DRectangle(0, 0, 800, 600));
        for (int n = 0; n < 200; ++n)
        {
            // Twenty columns of 40 by ten rows of 60 fill 800 x 600. Widget 45 is in column 5, row
            // 2, at (200, 120); its size of 38 x 56 leaves a gap to its neighbours.
            const C2DRectangle r((n % 20) * 40, (n / 20) * 60, 38, 56);
            std::unique_ptr<I2DGraphics> graphics;
            if (n % 2 == 0)
                graphics = std::make_unique<CColorDrawer>(CRGBColor{uint8_t(n), 120, 200}, true);
            else
            {
                texts.push_back(std::make_unique<Text>());
                texts.back()->SetValue(("P" + std::to_string(n)).c_str());
                auto text = std::make_unique<CTextDrawer>(texts.back().get());
                text->SetAutoSizeAll(false);
                graphics = std::move(text);
            }
            root->AddChild(new GraphicsLight(std::move(graphics), r), true);
        }
        host = std::make_unique<Host>(root, true);
        host->Create(LookupOrCreateWidget(window));
        // Handles what creation has queued, so that it does not fall into the first timed pass.
        ws::pump();
    }
    ~Tree()
    {
        // The host goes first, while its window and the texts still exist; the window goes only
        // after the adapters are detached.
        host.reset();
        DetachAllWidgetAdapters();
        ws::destroy_window(window);
        ws::pump();
    }
};

template <class Host>
void PaintWholeTree(benchmark::State& state)
{
    Tree<Host> tree;
    // Asked after the tree is built, since its constructor chooses the backend. The check covers
    // both hosts, so the plain one is skipped too when there is no software OpenGL.
    if (!ws::gl::test::display_ready())
    {
        state.SkipWithError(("no software OpenGL: " + std::string(ws::gl::test::display_problem())).c_str());
        return;
    }
    for (auto _ : state)
    {
        // Without this, later passes would find nothing left to repaint.
        tree.host->GetRootWidget()->InvalidateAll();
        ws::update_now(tree.host->GetHandle());
    }
}

void GLHostPaint(benchmark::State& state)
{
    PaintWholeTree<OpenGL::CGLLightWidgetAdapter>(state);
}
BENCHMARK(GLHostPaint)->Unit(benchmark::kMillisecond);

void PlainHostFullRedraw(benchmark::State& state)
{
    PaintWholeTree<CLightWidgetAdapter>(state);
}
BENCHMARK(PlainHostFullRedraw)->Unit(benchmark::kMillisecond);

} // namespace
