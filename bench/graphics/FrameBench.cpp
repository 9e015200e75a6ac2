/*
 * Times one painted editor frame and, apart from it, measuring a short text. A frame invalidates a
 * headless window, begins a paint, wraps the paint's device context in an adapted surface, draws a
 * fill, two bitmaps and 20 text boxes, then ends the paint. The surface has to release the context
 * before the paint ends. The text measurement uses the default font with no window or surface.
 */
#include "graphics/2d/CTextDrawer.h"
#include "graphics/draw/BitmapDrawing.h"
#include "graphics/draw/CBitmap.h"
#include "graphics/draw/DeviceContextCairo.h"
#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/IAdaptedDrawSurface.h"
#include "graphics/draw/TextFunctions.h"
#include "graphics/resources/CFontManager.h"

#include "core/events/CEventProvider.h"
#include "core/events/TValue.h"

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/paint.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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

// A shown 600 x 400 window painted through an adapted surface per frame.
struct EditorWindow
{
    ws::WindowId window = nullptr;

    EditorWindow()
    {
        // Runs once per process however many editors are built; the class has to be registered
        // before the first window names it.
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "frame_bench";
            desc.proc = &PlainProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams params;
        params.class_name = "frame_bench";
        params.style = ws::styles::popup | ws::styles::visible;
        params.w = 600;
        params.h = 400;
        window = ws::create_window(params);
        // Handles the messages from creating the window, so they are not counted in the first
        // frame.
        ws::pump();
    }
    ~EditorWindow()
    {
        ws::destroy_window(window);
        ws::pump();
    }
};

using Text = Morvo::Core::TValue<const char*, Morvo::Core::CEventProvider>;

void AdaptedSurfaceFrame(benchmark::State& state)
{
    EditorWindow editor;
    CDIBBitmap background(C2DSize(600, 400), 32);
    std::fill_n(static_cast<uint32_t*>(background.GetPixels()), 600 * 400, 0xFF406080u);
    // Declared before drawers, which hold plain pointers to these values: the drawers are
    // destroyed first.
    std::vector<std::unique_ptr<Text>> texts;
    std::vector<std::unique_ptr<CTextDrawer>> drawers;
    for (int i = 0; i < 20; ++i)
    {
        texts.push_back(std::make_unique<Text>());
        texts.back()->SetValue(("Parameter " + std::to_string(i) + " with a label too long for its box").c_str());
        drawers.push_back(std::make_unique<CTextDrawer>(texts.back().get()));
        // Automatic sizing is turned off before the fixed size is set. The label is longer than
        // the 120 x 18 box, so the fit mode has work to do.
        drawers.back()->SetAutoSizeAll(false);
        drawers.back()->SetSize(C2DSize(120, 18));
        drawers.back()->SetFitMode(2);
    }
    for (auto _ : state)
    {
        // Needed in each iteration: the paint before it has validated the window, and a new one
        // needs an invalid area.
        ws::invalidate(editor.window, nullptr, false);
        const ws::PaintInfo paint = ws::begin_paint(editor.window);
        std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(paint.dc));
        SetSourceColor(surface.get(), CRGBColor{30, 30, 30}, 1);
        FillRectangle(surface.get(), C2DRectangle(0, 0, 600, 400));
        DrawBitmapAt(background, surface.get(), C2DPoint(0, 0), 1);
        // The same bitmap again at half opacity, so a frame covers both the opaque and the blended
        // path over the full window.
        DrawBitmapAt(background, surface.get(), C2DPoint(0, 0), 0.5);
        for (int i = 0; i < 20; ++i)
        {
            surface->SaveState();
            // Lays the boxes out in four columns and five rows: i = 7 goes to 450, 80 and the
            // last, i = 19, to 450, 320, which still fits in 600 x 400. Save and restore keep the
            // offsets from adding up.
            surface->GetTransform()->Translate((i % 4) * 150, (i / 4) * 80);
            drawers[size_t(i)]->Draw(surface.get());
            surface->RestoreState();
        }
        // The context belongs to the current paint, so the surface lets go of it and is destroyed
        // before end_paint.
        surface->ReleaseDeviceContext();
        surface.reset();
        ws::end_paint(editor.window, paint);
    }
}
BENCHMARK(AdaptedSurfaceFrame)->Unit(benchmark::kMillisecond);

void MeasureTextWithoutSurface(benchmark::State& state)
{
    IFont& font = GetDefaultFont();
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasureTextSize("Output level", &font, nullptr));
}
BENCHMARK(MeasureTextWithoutSurface);

} // namespace
