/*
 * Times the drawing layer without a window: a solid fill, curved paths, a bitmap source, and
 * painting through the surface of a device context. The first three draw on a 600 x 400 canvas in
 * memory and flush in each iteration, so pending drawing is counted. The last wraps the context's
 * surface anew for each paint, which puts that setup into the measured time.
 */
#include "graphics/draw/CBitmap.h"
#include "graphics/draw/CairoDrawSurface.h"

#include "ws/gdi.h"
#include "ws/paint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Morvo::Graphics;
using Morvo::Core::C2DSize;

namespace
{

struct Canvas
{
    CDIBBitmap bitmap{C2DSize(600, 400), 32};
    // Declared after the bitmap it draws on, so it is created later and destroyed earlier.
    std::unique_ptr<IDrawSurface> surface{bitmap.CreateDrawSurface(nullptr)};
};

void FullFill(benchmark::State& state)
{
    Canvas canvas;
    for (auto _ : state)
    {
        canvas.surface->GetSource()->SetRGB(0.2, 0.4, 0.6);
        canvas.surface->Paint();
        canvas.surface->Flush();
    }
}
BENCHMARK(FullFill);

void StrokedAndFilledPaths(benchmark::State& state)
{
    Canvas canvas;
    IDrawPath& path = *canvas.surface->GetPath();
    for (auto _ : state)
    {
        for (int i = 0; i < 100; ++i)
        {
            // Without this the segments of earlier rounds would stay in the path and each round
            // would cost more.
            path.Clear();
            path.MoveTo(i * 5, 10);
            path.CurveTo(i * 5 + 40, 60, i * 5 + 80, 300, i * 5 + 20, 390);
            path.LineTo(i * 5 + 60, 200);
            path.Close();
            canvas.surface->GetSource()->SetRGBA(0.9, 0.1, 0.1, 0.5);
            canvas.surface->FillPath();
            canvas.surface->GetSource()->SetRGB(0, 0, 0);
            // Strokes the same outline that was just filled; the path is not built again in
            // between.
            canvas.surface->StrokePath();
        }
        canvas.surface->Flush();
    }
}
BENCHMARK(StrokedAndFilledPaths);

void BitmapSource(benchmark::State& state)
{
    Canvas canvas;
    CDIBBitmap source(C2DSize(200, 100), 32);
    std::fill_n(static_cast<uint32_t*>(source.GetPixels()), 200 * 100, 0xC0804020u);
    // The arguments are percentages: 100 gives an alpha of 1.0 and 50 gives 0.5.
    const double alpha = state.range(0) / 100.0;
    for (auto _ : state)
    {
        // The saved state undoes the translation and the clip. Otherwise the bitmap would move by
        // another 37, 55 in each iteration.
        canvas.surface->SaveState();
        canvas.surface->GetTransform()->Translate(37, 55);
        canvas.surface->GetSource()->SetBitmap(source, 0, 0, kExtendNone, kFilterNearest);
        canvas.surface->GetPath()->Clear();
        canvas.surface->GetPath()->Rectangle(0, 0, 200, 100);
        canvas.surface->ClipWithPath();
        canvas.surface->PaintWithAlpha(alpha);
        canvas.surface->RestoreState();
        canvas.surface->Flush();
    }
}
BENCHMARK(BitmapSource)->Arg(100)->Arg(50);

// The shadow of a 24-bit DIB follows the DC's clip box, not the bitmap.
void ClippedTwentyFourBitPaint(benchmark::State& state)
{
    CDIBBitmap target(C2DSize(600, 400), 24);
    ws::DcId dc = ws::memory_dc(nullptr);
    ws::GdiId previous = ws::select(dc, target.GetHandle());
    ws::intersect_clip(dc, ws::Rect{300, 200, 350, 250});
    for (auto _ : state)
    {
        const ws::DcSurface shadow = ws::dc_surface(dc);
        // Shifts drawing by the surface's origin, so that coordinates given for the whole context
        // land correctly on the smaller shadow.
        cairo_surface_set_device_offset(shadow.target, shadow.device_origin.x, shadow.device_origin.y);
        std::unique_ptr<IDrawSurface> surface(NewCairoDrawSurface(shadow.target));
        // Gives up the reference that came with dc_surface; the wrapper goes on drawing to the
        // surface after this.
        cairo_surface_destroy(shadow.target);
        surface->GetSource()->SetRGB(0.5, 0.5, 0.5);
        surface->Paint();
        surface.reset();
    }
    // Puts the earlier object back before the context is deleted, so the bitmap is no longer
    // selected when it is destroyed at the end of the function.
    ws::select(dc, previous);
    ws::delete_dc(dc);
}
BENCHMARK(ClippedTwentyFourBitPaint);

} // namespace
