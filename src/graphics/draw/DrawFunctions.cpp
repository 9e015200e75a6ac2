/*
 * Draws shapes, clips and bitmaps through the facets of a draw surface. A shape replaces the
 * surface's current path and then fills, strokes or clips with it, so a path the caller was
 * building is lost. The bitmap painters shift the origin, set the source and clip between a save
 * and a restore, which keeps the caller's transform and clip. The clip functions save nothing:
 * their clip stays until the caller restores an earlier state.
 */
#include "graphics/draw/DrawFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Morvo::Graphics
{

namespace
{

// Colours scale in single precision, so 255 gives exactly 1.
constexpr float kByteToUnit = 1.0f / 255.0f;

double Unit(uint8_t component)
{
    const float scaled = float(component) * kByteToUnit;
    return double(scaled);
}

void RectanglePath(IDrawSurface* surface, double x, double y, double width, double height)
{
    IDrawPath* path = surface->GetPath();
    path->Clear();
    path->Rectangle(x, y, width, height);
}

// Strokes as well, unlike RectanglePath, which leaves the path for its caller to fill, stroke or
// clip with.
void LinePath(IDrawSurface* surface, double x1, double y1, double x2, double y2)
{
    IDrawPath* path = surface->GetPath();
    path->Clear();
    path->MoveTo(x1, y1);
    path->LineTo(x2, y2);
    surface->StrokePath();
}

// Clips to the rows of the part and paints through `paint`, state saved
// around it.
template <class Paint>
void PaintBitmapRows(IDrawSurface* surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                     const Core::C2DPoint& destination, const Core::C2DSize& size, int top, int bottom,
                     Paint paint)
{
    surface->SaveState();
    // From here (0, 0) is the destination corner, so the rows given as top and bottom count from
    // the top of the part, not of the bitmap.
    surface->GetTransform()->Translate(destination.x, destination.y);
    surface->GetSource()->SetBitmap(bitmap, source.x, source.y, kExtendNone, kFilterBilinear);
    RectanglePath(surface, 0, top, size.width, bottom - top);
    surface->ClipWithPath();
    paint();
    surface->RestoreState();
}

// Clips to the part and paints through `paint`, state saved around it. A
// plain paint copies the part's known opaque rows where the surface can do
// that exactly (pixel on pixel), and blends only the rows around them.
template <class Paint>
void PaintBitmapPart(IDrawSurface* surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                     const Core::C2DPoint& destination, const Core::C2DSize& size, const SOpaqueRows* opaque,
                     Paint paint)
{
    int top = 0, bottom = 0;
    const Core::C2DSize whole = bitmap.GetSize();
    // The part must lie wholly inside the bitmap, because outside it kExtendNone reads
    // transparency and the rows would not be opaque across their width. Subtracting from the
    // bitmap's size avoids the overflow that adding source and size could cause.
    if (opaque && source.x >= 0 && source.y >= 0 && size.width <= whole.width - source.x &&
        size.height <= whole.height - source.y)
    {
        // Turns bitmap rows into rows of the part. With opaque rows 10 to 50, a source y of 20 and
        // a height of 100, top is -10 clamped to 0 and bottom is 30.
        top = std::clamp(opaque->top - source.y, 0, std::max(size.height, 0));
        bottom = std::clamp(opaque->bottom - source.y, top, std::max(size.height, 0));
    }
    // Counted in 64 bits so that large parts do not overflow. A part 64 wide needs 64 opaque rows
    // to be copied; no opaque rows give 0 and take this way too.
    if (int64_t(bottom - top) * size.width < kMinCopiedPixels)
    {
        PaintBitmapRows(surface, bitmap, source, destination, size, 0, size.height, paint);
        return;
    }
    surface->SaveState();
    surface->GetTransform()->Translate(destination.x, destination.y);
    const bool copied =
        surface->GetSource()->SetOpaqueBitmap(bitmap, source.x, source.y, kExtendNone, kFilterBilinear);
    // Without a copy, one paint as always: split paints could blend twice
    // where their edges do not fall on whole pixels.
    RectanglePath(surface, 0, copied ? top : 0, size.width, copied ? bottom - top : size.height);
    surface->ClipWithPath();
    paint();
    surface->RestoreState();
    // The whole part is already painted, so the bands below would blend a second time.
    if (!copied)
        return;
    // The rows around the copied run are blended separately. For a run of 0 to 30 in a height of
    // 100, only the band from 30 to 100 is left.
    if (top > 0)
        PaintBitmapRows(surface, bitmap, source, destination, size, 0, top, paint);
    if (bottom < size.height)
        PaintBitmapRows(surface, bitmap, source, destination, size, bottom, size.height, paint);
}

} // namespace

void SetSourceColor(IDrawSurface* surface, const CRGBColor& color, double opacity)
{
    if (opacity < 1)
        surface->GetSource()->SetRGBA(Unit(color.r), Unit(color.g), Unit(color.b), opacity);
    else
        surface->GetSource()->SetRGB(Unit(color.r), Unit(color.g), Unit(color.b));
}

void ApplyStrokeStyle(IDrawSurface*, int) {}

void FillPixel(IDrawSurface* surface, const Core::C2DPoint& point)
{
    RectanglePath(surface, point.x, point.y, 1, 1);
    surface->FillPath();
}

void FillPixel(IDrawSurface* surface, const Core::C2DRealPoint& point)
{
    // The point is not snapped: at x 2.5 the square covers half of two pixel columns.
    RectanglePath(surface, point.x, point.y, 1, 1);
    surface->FillPath();
}

void DrawLine(IDrawSurface* surface, const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    // A 1-wide line centred on x 3 would cover half of columns 2 and 3; centred on 3.5 it fills
    // column 3 exactly.
    LinePath(surface, from.x + 0.5, from.y + 0.5, to.x + 0.5, to.y + 0.5);
}

void DrawLine(IDrawSurface* surface, const Core::C2DRealPoint& from, const Core::C2DRealPoint& to)
{
    // Real coordinates are taken as they are; a caller that wants a crisp line adds the half pixel
    // itself.
    LinePath(surface, from.x, from.y, to.x, to.y);
}

void StrokeRectangle(IDrawSurface* surface, const Core::C2DRectangle& r)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    // At x 10 with width 5 the path runs from 10.5 to 14.5, and a 1-wide stroke then covers 10 to
    // 15, just the rectangle.
    RectanglePath(surface, r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1);
    surface->StrokePath();
}

void FillRectangle(IDrawSurface* surface, const Core::C2DRectangle& r)
{
    RectanglePath(surface, r.x, r.y, r.width, r.height);
    surface->FillPath();
}

void ClipToRectangle(IDrawSurface* surface, const Core::C2DRectangle& r)
{
    RectanglePath(surface, r.x, r.y, r.width, r.height);
    surface->ClipWithPath();
}

void ClipToRectangleWithHoles(IDrawSurface* surface, const Core::C2DRectangle& area,
                              const std::vector<Core::C2DRectangle>& holes)
{
    // Holds the disjoint pieces still uncovered; each hole in turn cuts every piece it meets into
    // at most four. A 2 by 2 hole at (4, 4) in a 10 by 10 area leaves two 10 by 4 bands and two 4
    // by 2 sides, 96 pixels in all.
    std::vector<Core::C2DRectangle> left{area}, next;
    for (const Core::C2DRectangle& hole : holes)
    {
        next.clear();
        for (const Core::C2DRectangle& r : left)
        {
            const Core::C2DRectangle cut = Core::Intersection(r, hole);
            if (cut.IsEmpty())
            {
                next.push_back(r);
                continue;
            }
            // The bands above and below the cut, then the sides beside it.
            const Core::C2DRectangle pieces[] = {
                {r.x, r.y, r.width, cut.y - r.y},
                {r.x, cut.y + cut.height, r.width, r.y + r.height - cut.y - cut.height},
                {r.x, cut.y, cut.x - r.x, cut.height},
                {cut.x + cut.width, cut.y, r.x + r.width - cut.x - cut.width, cut.height}};
            for (const Core::C2DRectangle& piece : pieces)
                if (!piece.IsEmpty())
                    next.push_back(piece);
        }
        left.swap(next);
    }
    IDrawPath* path = surface->GetPath();
    path->Clear();
    for (const Core::C2DRectangle& r : left)
        path->Rectangle(r.x, r.y, r.width, r.height);
    // With the area fully covered, a rectangle of no size lets no pixel through, so the clip
    // becomes empty.
    if (left.empty())
        path->Rectangle(area.x, area.y, 0, 0);
    surface->ClipWithPath();
}

Core::C2DRectangle GetClipRect(IDrawSurface* surface)
{
    double x = 0, y = 0, width = 0, height = 0;
    surface->GetClipping()->GetClipExtents(x, y, width, height);
    return Core::C2DRectangle(int(x), int(y), int(std::ceil(width)), int(std::ceil(height)));
}

bool IsClipEmpty(IDrawSurface* surface)
{
    double x = 0, y = 0, width = 0, height = 0;
    surface->GetClipping()->GetClipExtents(x, y, width, height);
    return width == 0 || height == 0;
}

void DrawBitmap(IDrawSurface* surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                const Core::C2DPoint& destination, const Core::C2DSize& size, const SOpaqueRows& opaque)
{
    // The default empty rows come to 0 pixels, under the copy threshold, so such a call blends in
    // one paint.
    PaintBitmapPart(surface, bitmap, source, destination, size, &opaque, [surface] { surface->Paint(); });
}

void DrawBitmapWithAlpha(IDrawSurface* surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                         const Core::C2DPoint& destination, const Core::C2DSize& size, int alpha,
                         const SOpaqueRows& opaque)
{
    // Full alpha paints as a plain paint does.
    PaintBitmapPart(surface, bitmap, source, destination, size, alpha >= 255 ? &opaque : nullptr,
                    [surface, alpha] { surface->PaintWithAlpha(alpha * 0.00392156862745098); });
}

void DrawBitmapScaled(IDrawSurface* surface, const IBitmap& bitmap, const Core::C2DRectangle& source,
                      const Core::C2DRectangle& destination, PatternFilter filter, double opacity)
{
    // A zero scale would leave the context in cairo's error state for good.
    if (source.width == 0 || source.height == 0 || destination.width == 0 || destination.height == 0)
        return;
    surface->SaveState();
    // Translating before scaling keeps the destination offset out of the scale. Afterwards one
    // unit is one source pixel: 10 by 10 onto 30 by 20 scales by 3 and 2. The cast keeps the
    // fraction, as 5 / 10 in integers would be 0.
    surface->GetTransform()->Translate(destination.x, destination.y);
    surface->GetTransform()->Scale(double(destination.width) / source.width,
                                   double(destination.height) / source.height);
    // Padded: a smoothing filter at the border reads the edge pixels again,
    // not transparency, so a stretched image keeps its colour to the edge.
    surface->GetSource()->SetBitmap(bitmap, source.x, source.y, kExtendPad, filter);
    RectanglePath(surface, 0, 0, source.width, source.height);
    // The padded source has no end, so this clip alone confines the paint to the destination.
    surface->ClipWithPath();
    if (opacity == 1)
        surface->Paint();
    else
        surface->PaintWithAlpha(opacity);
    surface->RestoreState();
}

} // namespace Morvo::Graphics
