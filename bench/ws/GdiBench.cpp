/*
 * Times three operations of the drawing layer on a headless backend: copying a bitmap to a window
 * in bands, painting through a cairo surface, and measuring wrapped text. Each benchmark makes its
 * own Editor outside the timed loop, while the backend and the window class are set up once and
 * shared.
 */
#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>

namespace
{

intptr_t plain_proc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(w, code, p1, p2);
}

// A shown 720 x 560 window with its store, and a memory DC holding a 24-bit
// DIB of the same size: the off-screen buffer of a skinned editor.
struct Editor
{
    ws::WindowId window = nullptr;
    ws::DcId memory = nullptr;
    ws::GdiId dib = nullptr;
    // What the DC held before the DIB; the destructor selects it again.
    ws::GdiId previous = nullptr;

    Editor()
    {
        // Runs for the first Editor only; it has to precede create_window, which names the class
        // registered here.
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "bench";
            desc.proc = &plain_proc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams params;
        params.class_name = "bench";
        params.style = ws::styles::popup | ws::styles::visible;
        params.w = 720;
        params.h = 560;
        window = ws::create_window(params);
        ws::pump();
        dib = ws::create_dib(720, -560, 24, nullptr, nullptr);
        memory = ws::memory_dc(nullptr);
        previous = ws::select(memory, dib);
    }
    ~Editor()
    {
        // Puts the old object back first, so that the DIB is no longer selected when it is
        // deleted.
        ws::select(memory, previous);
        ws::delete_dc(memory);
        ws::delete_object(dib);
        ws::destroy_window(window);
        ws::pump();
    }
};

void BM_BlitDibToStoreIn20Rects(benchmark::State& state)
{
    Editor e;
    ws::DcId dc = ws::window_dc(e.window);
    for (auto _ : state)
        for (int i = 0; i < 20; ++i)
        {
            // Twenty bands of 28 rows make the full 560; the last one, i = 19, covers rows 532 to
            // 560.
            const int top = i * 28;
            ws::blit(dc, {0, top, 720, top + 28}, e.memory, {0, top});
        }
    ws::release_dc(e.window, dc);
}
BENCHMARK(BM_BlitDibToStoreIn20Rects)->Unit(benchmark::kMicrosecond);

void BM_ShadowRoundTrip64(benchmark::State& state)
{
    Editor e;
    // Set once for all iterations: 164 - 100 leaves a 64 x 64 area.
    ws::intersect_clip(e.memory, {100, 100, 164, 164});
    for (auto _ : state)
    {
        const ws::DcSurface s = ws::dc_surface(e.memory);
        cairo_t* cr = cairo_create(s.target);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // cairo_create took a reference of its own, which cairo_destroy drops; the one received
        // from dc_surface has to be dropped separately.
        cairo_surface_destroy(s.target);
    }
}
BENCHMARK(BM_ShadowRoundTrip64)->Unit(benchmark::kMicrosecond);

void BM_CalcRectWordBreak1K(benchmark::State& state)
{
    Editor e;
    std::string text;
    while (text.size() < 1024)
        text += "lorem ipsum dolor sit amet ";
    // The phrase has 27 characters, so the loop stops at 38 * 27 = 1026 and this cuts the last
    // two.
    text.resize(1024);
    for (auto _ : state)
    {
        // Made anew in each pass, so that nothing written into it can carry over to the next
        // measurement.
        ws::Rect r{0, 0, 300, 0};
        benchmark::DoNotOptimize(ws::draw_text(e.memory, text, r, ws::dt::calc_rect | ws::dt::word_break));
    }
}
BENCHMARK(BM_CalcRectWordBreak1K)->Unit(benchmark::kMicrosecond);

} // namespace
