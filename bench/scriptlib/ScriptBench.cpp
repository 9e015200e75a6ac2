/*
 * Measures what calls from a script into native libraries cost: OpenGL calls, the same calls made
 * natively for comparison, and path calls on a bitmap's context. Scripts are compiled once before
 * the loop, so only their execution is timed. The two OpenGL benchmarks first create a
 * CurrentGLContext and go on only if Ready returns true. Rates are given in calls per second,
 * which makes the script and native figures directly comparable.
 */
#include "script/CASEngine.h"
#include "script/IASScript.h"

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/gl.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using Morvo::AngelScriptEngine::CASEngine;
using Morvo::AngelScriptEngine::IASScript;

intptr_t PlainProc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(w, code, p1, p2);
}

// A software GL context current on a small headless window while it lives.
class CurrentGLContext
{
public:
    CurrentGLContext()
    {
        setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/usr/share/glvnd/egl_vendor.d/50_mesa.json", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // Each GL benchmark run constructs this class, but the backend and the window class are
        // set up only once per program.
        static const bool registered = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "script bench";
            desc.proc = &PlainProc;
            return ws::register_class(desc) != 0;
        }();
        (void)registered;
        ws::CreateParams params;
        params.class_name = "script bench";
        params.style = ws::styles::popup | ws::styles::visible;
        params.w = 64;
        params.h = 64;
        m_window = ws::create_window(params);
        ws::pump();
        m_dc = ws::window_dc(m_window);
        const ws::gl::PixelFormatDesc desc{};
        // Each step needs the one before, and the chain stops at the first failure. The context is
        // stored midway, so the destructor can still delete it if making it current fails.
        m_ready = ws::gl::set_format(m_dc, ws::gl::choose_format(m_dc, desc), desc) &&
                  (m_context = ws::gl::create_context(m_dc)) && ws::gl::make_current(m_dc, m_context);
    }
    ~CurrentGLContext()
    {
        // Undoes the constructor in reverse: the context is released before it is deleted, and the
        // device context is given back before its window goes.
        ws::gl::make_current(nullptr, nullptr);
        if (m_context)
            ws::gl::delete_context(m_context);
        ws::release_dc(m_window, m_dc);
        ws::destroy_window(m_window);
        ws::pump();
    }
    // A copy would delete the same context and window twice.
    CurrentGLContext(const CurrentGLContext&) = delete;
    CurrentGLContext& operator=(const CurrentGLContext&) = delete;

    // On false the run is already marked as skipped, and the caller must return before making a GL
    // call, since no context is current.
    bool Ready(benchmark::State& state) const
    {
        if (!m_ready)
            state.SkipWithError(
                ("no software OpenGL: " + std::string(ws::gl::test::display_problem())).c_str());
        return m_ready;
    }

private:
    ws::WindowId m_window = nullptr;
    ws::DcId m_dc = nullptr;
    ws::GlContextId m_context = nullptr;
    bool m_ready = false;
};

// With 100000 calls, (100000 - 2) / 2 gives 49999 points, and 2 * 49999 + 2 is 100000 again. An
// odd total would lose one call to the integer division and make the reported rate slightly too
// high.
constexpr int kGLCalls = 100000;
// glBegin, glEnd and two calls per point.
constexpr int kPoints = (kGLCalls - 2) / 2;

// What a render script of a 3D object does: one library call per attribute.
void BM_ScriptImmediateModeGLCalls(benchmark::State& state)
{
    CurrentGLContext gl;
    if (!gl.Ready(state))
        return;
    // Declared after the GL context, so the engine is destroyed while that context is still
    // current.
    CASEngine engine;
    if (!engine.RegisterBaseAPI(nullptr) || !engine.RequestLibrary("OpenGL"))
    {
        state.SkipWithError("no script engine");
        return;
    }
    // The point count is written into the source as a number, so the script loops exactly as often
    // as the native version.
    const std::string loop = "for (int i = 0; i < " + std::to_string(kPoints) + "; ++i)";
    const std::string code = "glBegin(GL_POINTS);" + loop +
                             "{ float x = float(i % 64); glColor3f(x / 64, 0.5f, 0.25f); glVertex2f(x, x); }"
                             "glEnd();";
    // Declared after the engine, so the script is released before it.
    const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "", 0));
    if (!script)
    {
        state.SkipWithError("script does not compile");
        return;
    }
    for (auto _ : state)
        if (!script->Execute(nullptr))
            state.SkipWithError("script failed");
    // Waits for GL work still pending while the context is current; after the loop, so the wait is
    // not timed.
    glFinish();
    state.SetItemsProcessed(state.iterations() * kGLCalls);
}
BENCHMARK(BM_ScriptImmediateModeGLCalls)->Unit(benchmark::kMillisecond);

// The same calls from native code, as the floor the script runs against.
void BM_NativeImmediateModeGLCalls(benchmark::State& state)
{
    CurrentGLContext gl;
    if (!gl.Ready(state))
        return;
    for (auto _ : state)
    {
        glBegin(GL_POINTS);
        // Mirrors the script's loop body, with x from 0 to 63. A change to one needs the same
        // change in the other, or the comparison no longer holds.
        for (int i = 0; i < kPoints; ++i)
        {
            const float x = float(i % 64);
            glColor3f(x / 64, 0.5f, 0.25f);
            glVertex2f(x, x);
        }
        glEnd();
    }
    glFinish();
    state.SetItemsProcessed(state.iterations() * kGLCalls);
}
BENCHMARK(BM_NativeImmediateModeGLCalls)->Unit(benchmark::kMillisecond);

constexpr int kPathCalls = 10000;

// What a canvas render script does: path calls through a Context, each one
// checking that its surface still lives.
void BM_ScriptContextPathCalls(benchmark::State& state)
{
    CASEngine engine;
    if (!engine.RegisterBaseAPI(nullptr) || !engine.RequestLibrary("Mv::Graphics"))
    {
        state.SkipWithError("no script engine");
        return;
    }
    // Bitmap and context are created again in every execution, a cost spread over the 10000 LineTo
    // calls. The remainders keep points within the 64 x 64 bitmap: i = 10 gives (10, 70 % 64) =
    // (10, 6).
    const std::string code = "Mv::Graphics::Bitmap@ b = Mv::Graphics::CreateBitmap(64, 64);"
                             "Mv::Graphics::Context@ c = b.BuildContext();"
                             "for (int i = 0; i < " +
                             std::to_string(kPathCalls) +
                             "; ++i) c.path.LineTo(i % 64, (i * 7) % 64);"
                             "c.path.Clear();";
    const std::unique_ptr<IASScript> script(engine.CompileFunction(code.c_str(), nullptr, "", 0));
    if (!script)
    {
        state.SkipWithError("script does not compile");
        return;
    }
    for (auto _ : state)
        if (!script->Execute(nullptr))
            state.SkipWithError("script failed");
    // Counts the LineTo calls alone, although creating the bitmap and context and clearing the
    // path are in the measured time.
    state.SetItemsProcessed(state.iterations() * kPathCalls);
}
BENCHMARK(BM_ScriptContextPathCalls)->Unit(benchmark::kMillisecond);

} // namespace
