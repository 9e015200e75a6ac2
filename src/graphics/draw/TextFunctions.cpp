/*
 * Measures and draws one line of text, optionally turned by the format's rotation in degrees.
 * Measuring goes from the text box outward to its bounding box; DrawTextInRect goes the other way,
 * finding the box whose turned bounds fill the rectangle, then aligning the text inside it. Each
 * change to a surface lies between SaveState and RestoreState, which must stay paired.
 */
#include "graphics/draw/TextFunctions.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/draw/IDrawSurface.h"

#include <cmath>
#include <memory>

namespace Morvo::Graphics
{

namespace
{

// Used together with M_PI to get radians: 90 gives 0.5, then about 1.571.
constexpr double kDegreeToTurn = 1.0 / 180.0;

double Rotation(const CTextFormat& format)
{
    return std::isfinite(format.rotation) ? format.rotation : 0.0;
}

} // namespace

Core::C2DSize MeasureTextSize(const char* text, const IFont* font, IDrawSurface* surface)
{
    // Declared before the surface so that it is destroyed after it: the surface draws on this
    // bitmap.
    std::unique_ptr<CDIBBitmap> bitmap;
    std::unique_ptr<IDrawSurface> own;
    if (!surface)
    {
        bitmap = std::make_unique<CDIBBitmap>(Core::C2DSize(2, 2), 32);
        own.reset(bitmap->CreateDrawSurface(nullptr));
        surface = own.get();
        if (!surface)
            return Core::C2DSize();
    }
    double width = 0, height = 0;
    surface->SaveState();
    if (font)
        surface->GetFont()->SelectFont(font);
    surface->GetFont()->GetTextSize(text, 1, width, height);
    surface->RestoreState();
    return Core::C2DSize(int(std::ceil(width)), int(std::ceil(height)));
}

Core::C2DSize MeasureRotatedTextSize(const char* text, const CTextFormat& format, const IFont* font,
                                     IDrawSurface* surface)
{
    Core::C2DSize size = MeasureTextSize(text, font, surface);
    const double rotation = Rotation(format);
    if (rotation == 0)
        return size;
    const double angle = rotation * kDegreeToTurn * M_PI;
    const double s = std::fabs(std::sin(float(angle)));
    const double c = std::fabs(std::cos(float(angle)));
    const double w = size.width, h = size.height;
    // Adding 0.5 before the cast rounds to nearest. A 100 by 20 box at 30 degrees gives 96.6 and
    // 67.3, so 97 by 67.
    return Core::C2DSize(int(c * w + s * h + 0.5), int(s * w + c * h + 0.5));
}

void DrawTextInRect(IDrawSurface* surface, const char* text, const Core::C2DRectangle& rectangle,
                    const CTextFormat& format)
{
    surface->SaveState();
    surface->GetTransform()->Translate(rectangle.x, rectangle.y);
    const double W = rectangle.width, H = rectangle.height;
    double w = W, h = H;
    const double rotation = Rotation(format);
    if (rotation != 0)
    {
        const double angle = rotation * kDegreeToTurn * M_PI;
        const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
        // At 45 degrees and its odd multiples c equals s, and the division below would be by zero.
        // The box height is then fixed to the text's, and the width follows from H = c * (w + h).
        if (std::fabs(c - s) < 1e-6)
        {
            double x = 0, y = 0, width = 0, height = 0;
            surface->GetFont()->GetTextExtents(text, 1, x, y, width, height);
            w = H / c - height;
            h = height;
        }
        else
        {
            // Solves W = c * w + s * h and H = s * w + c * h for the box. At 90 degrees a 20 by
            // 100 rectangle gives k = -1, w = 100 and h = 20.
            const double k = 1 / (c * c - s * s);
            w = (c * W - s * H) * k;
            h = (c * H - s * W) * k;
        }
        // Adding 360 first turns -90 into 270. The quadrant decides where the box's origin goes so
        // that its turned bounds start at the rectangle's corner; at 90 degrees that is the bottom
        // left.
        const double q = std::fmod(rotation + 360, 360);
        double tx = 0, ty = 0;
        if (q <= 90)
            tx = 0, ty = s * w;
        else if (q <= 180)
            tx = c * w, ty = H;
        else if (q <= 270)
            tx = W, ty = H - s * w;
        else
            tx = W - c * w, ty = 0;
        surface->GetTransform()->Translate(tx, ty);
        surface->GetTransform()->Rotate(-rotation);
    }
    double x = 0, y = 0, width = 0, height = 0;
    surface->GetFont()->GetTextExtents(text, 1, x, y, width, height);
    // Unlisted values fall to the middle vertically but to the left horizontally.
    const int vertical = format.verticalAlignment, horizontal = format.horizontalAlignment;
    const double y0 = vertical == 0 ? 0 : vertical == 2 ? h - height : (h - height) * 0.5;
    const double x0 = horizontal == 1 ? (w - width) * 0.5 : horizontal == 2 ? w - width : 0;
    // The extents' own offset is taken off: w 100, width 40 and x 2 centre at 30 and start at 28.
    surface->GetPath()->MoveTo(x0 - x, y0 - y);
    surface->WriteText(text);
    surface->RestoreState();
}

} // namespace Morvo::Graphics
