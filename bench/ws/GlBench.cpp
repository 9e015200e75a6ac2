/*
 * Times presenting a GL window that a child partly covers. The environment is set first, then the
 * backend, the windows and the context follow, and one clear is issued before the loop, which
 * holds nothing but the swap. When a GL step fails, the benchmark is reported as skipped, with the
 * display problem in the message.
 */
#include <GL/gl.h>

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/gl.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

intptr_t plain_proc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(w, code, p1, p2);
}

// Swapping a 720 x 560 GL editor whose lower left quarter is covered by a
// child, so the clip is two rectangles. Software rendering, as in the tests.
void BM_SwapBuffers720x560(benchmark::State& state)
{
    // Set before the backend and the context exist, because the GL libraries read these variables
    // when they load or start up. The final 1 replaces values already in the environment.
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/usr/share/glvnd/egl_vendor.d/50_mesa.json", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // The benchmark library may call this function several times while it settles on an iteration
    // count; the static keeps the setup to one run.
    static const bool registered = []
    {
        ws::use_backend(ws::make_headless_backend());
        ws::ClassDesc desc;
        desc.name = "gl bench";
        desc.proc = &plain_proc;
        return ws::register_class(desc) != 0;
    }();
    (void)registered;
    ws::CreateParams params;
    params.class_name = "gl bench";
    params.style = ws::styles::popup | ws::styles::visible | ws::styles::clip_children;
    params.w = 720;
    params.h = 560;
    ws::WindowId window = ws::create_window(params);
    // The copy keeps the class name. At (0, 280) and 360 x 280 it leaves the upper 720 x 280 and
    // the lower right 360 x 280 uncovered.
    ws::CreateParams cover = params;
    cover.style = ws::styles::child | ws::styles::visible;
    cover.parent_or_owner = window;
    cover.x = 0;
    cover.y = 280;
    cover.w = 360;
    cover.h = 280;
    ws::create_window(cover);
    ws::pump();

    ws::DcId dc = ws::window_dc(window);
    const ws::gl::PixelFormatDesc desc{};
    ws::GlContextId context = nullptr;
    // The order matters: the format goes on the DC before a context is made from it, and the first
    // failure stops the chain.
    if (!ws::gl::set_format(dc, ws::gl::choose_format(dc, desc), desc) ||
        !(context = ws::gl::create_context(dc)) || !ws::gl::make_current(dc, context))
    {
        state.SkipWithError(("no software OpenGL: " + std::string(ws::gl::test::display_problem())).c_str());
        ws::release_dc(window, dc);
        return;
    }
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (auto _ : state)
        ws::gl::swap_buffers(dc);
    // Teardown runs against the order of creation: context, DC, then window.
    ws::gl::delete_context(context);
    ws::release_dc(window, dc);
    ws::destroy_window(window);
    ws::pump();
}
BENCHMARK(BM_SwapBuffers720x560)->Unit(benchmark::kMicrosecond);

} // namespace
