/*
 * Draws the default skin and the About images with cairo and lists every picture the generator has
 * to write. AllPictures pairs a path and a size with a closure, and drawing starts only when that
 * closure is called with a surface. The strip functions shift the context down one frame at a time
 * and call a frame function, which takes its colours from FaceOf. The grain starts from fixed
 * seeds and no state is shared between pictures, so each picture comes out the same whatever is
 * drawn before it.
 */
#include "SkinArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace SkinArt
{
namespace
{

struct Rgb
{
    double r, g, b;
};

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void AddStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha = 1.0)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

// Alpha isn't part of the colour and stays as it is. Cairo clamps channels above 1, but the
// factors used here stay below that, such as 0.46 * 1.3 = 0.598.
Rgb Scale(Rgb c, double factor)
{
    return {c.r * factor, c.g * factor, c.b * factor};
}

// Only adds the outline to the path; the caller fills or strokes it. Cairo joins one arc to the
// next with a straight line, which gives three sides, and closing the path gives the left one. The
// radius must not exceed half the shorter side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    const double pi = std::numbers::pi;
    // Without a new sub-path, a line would run from the current point to the first corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Fills the current path with a vertical gradient and keeps the path.
void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(gradient, 0, top, alpha);
    AddStop(gradient, 1, bottom, alpha);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    // The context holds its own reference, so the pattern can go now. The gradient stays the
    // current source, and callers must set a colour before they stroke the kept path.
    cairo_pattern_destroy(gradient);
}

// A fixed generator, so that every run draws the same grain.
class CGrain
{
public:
    // A zero state would stay zero through the shifts in Next; the + 1 gives seed 0 a state of 1.
    explicit CGrain(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    // In [-1, 1).
    double Next()
    {
        // An xorshift step. Changing a shift or the order of the three changes the grain of all
        // brushed panels.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // The state is below 2^32, so the quotient is below 2. A state of 2^31 gives 0.
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t m_state;
};

const Rgb kAccent{1.0, 0.55, 0.16};
const Rgb kAccentHover{1.0, 0.66, 0.32};
const Rgb kMuted{0.42, 0.43, 0.45};

// Body colours of the raised parts (knob cap, switch thumb, button face).
struct Face
{
    Rgb top;
    Rgb bottom;
    Rgb accent;
    Rgb mark; // pointer or thumb line
};

// Focus shares the normal face; the draw functions add its ring or border themselves. With no
// default case, a compiler can warn when a new state is missing here.
Face FaceOf(EState state)
{
    switch (state)
    {
    case EState::kDisabled:
        return {{0.22, 0.22, 0.23}, {0.14, 0.14, 0.15}, kMuted, {0.50, 0.50, 0.50}};
    case EState::kHover:
        return {{0.40, 0.42, 0.46}, {0.16, 0.17, 0.18}, kAccentHover, {1.0, 1.0, 0.98}};
    case EState::kPushed:
        // Lit from below: the part looks pressed in.
        return {{0.11, 0.12, 0.13}, {0.24, 0.25, 0.27}, kAccentHover, kAccentHover};
    case EState::kNormal:
    case EState::kFocus:
        break;
    }
    return {{0.34, 0.36, 0.39}, {0.12, 0.13, 0.14}, kAccent, {0.95, 0.95, 0.93}};
}

// Draws one frame at the origin, for a value from 0 to 1. Angles grow clockwise because y points
// down: 0 points to the lower left at 135 degrees, 0.5 straight up at 270 and 1 to the lower right
// at 405. Later parts cover earlier ones, so the order is ring, shadow, body, cap and then
// pointer.
void DrawKnobFrame(cairo_t* cr, double value, EState state)
{
    const double pi = std::numbers::pi;
    const double cx = kKnobFrame / 2.0;
    const double cy = kKnobFrame / 2.0;
    const double start = 0.75 * pi;
    const double sweep = 1.5 * pi;
    const double angle = start + sweep * value;
    const Face face = FaceOf(state);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.0);
    cairo_arc(cr, cx, cy, 19.5, start, start + sweep);
    SetColor(cr, state == EState::kDisabled ? Rgb{0.17, 0.17, 0.18} : Rgb{0.21, 0.22, 0.25});
    cairo_stroke(cr);
    // With round caps, an arc of no length would still leave an accent dot at the start of the
    // ring.
    if (value > 0)
    {
        cairo_arc(cr, cx, cy, 19.5, start, angle);
        SetColor(cr, face.accent);
        cairo_stroke(cr);
    }
    if (state == EState::kFocus)
    {
        cairo_set_line_width(cr, 1.2);
        // The outer edge is at 23 + 0.6 = 23.6, inside the half frame of 24, so the ring doesn't
        // spill into the neighbouring frames of the strip.
        cairo_arc(cr, cx, cy, 23.0, 0, 2 * pi);
        SetColor(cr, kAccent, 0.7);
        cairo_stroke(cr);
    }

    // The shadow sits 1.5 lower than the body, which hides its middle and leaves mostly a soft
    // edge below.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(cx, cy + 1.5, 12.0, cx, cy + 1.5, 17.0);
    AddStop(shadow, 0, {0, 0, 0}, 0.55);
    AddStop(shadow, 1, {0, 0, 0}, 0.0);
    cairo_arc(cr, cx, cy + 1.5, 17.0, 0, 2 * pi);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);

    cairo_pattern_t* body = cairo_pattern_create_linear(cx - 9, cy - 13, cx + 9, cy + 13);
    AddStop(body, 0, face.top);
    AddStop(body, 1, face.bottom);
    cairo_arc(cr, cx, cy, 14.5, 0, 2 * pi);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);

    // A soft highlight along the upper rim and a slightly recessed cap.
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - 14, 0, cy + 14);
    AddStop(rim, 0, {1, 1, 1}, state == EState::kDisabled ? 0.08 : 0.22);
    AddStop(rim, 0.6, {1, 1, 1}, 0.0);
    cairo_set_line_width(cr, 1.0);
    cairo_arc(cr, cx, cy, 14.0, 0, 2 * pi);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    // This gradient runs from dark to light, against the body's light to dark, and that makes the
    // cap look sunken.
    cairo_pattern_t* cap = cairo_pattern_create_linear(0, cy - 10, 0, cy + 10);
    AddStop(cap, 0, {0, 0, 0}, 0.18);
    AddStop(cap, 1, {1, 1, 1}, 0.05);
    cairo_arc(cr, cx, cy, 10.0, 0, 2 * pi);
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);

    cairo_set_line_width(cr, 2.4);
    // The pointer runs from radius 4.5 to 12.5; with its round cap it ends at 13.7, still on the
    // body of radius 14.5.
    cairo_move_to(cr, cx + 4.5 * std::cos(angle), cy + 4.5 * std::sin(angle));
    cairo_line_to(cr, cx + 12.5 * std::cos(angle), cy + 12.5 * std::sin(angle));
    SetColor(cr, face.mark);
    cairo_stroke(cr);
}

void DrawSwitchFrame(cairo_t* cr, double w, double h, bool on, EState state)
{
    const double pi = std::numbers::pi;
    const Face face = FaceOf(state);
    // For a 36 x 20 frame the track is min(14, 18) = 14 high and 32 wide, with its corner at (2,
    // 3) and a radius of 7. The limit of half the width keeps it a lying pill in tall frames.
    const double trackH = std::min(h - 6.0, w / 2.0);
    const double x = 2.0;
    const double y = (h - trackH) / 2.0;
    const double trackW = w - 4.0;
    const double radius = trackH / 2.0;

    if (state == EState::kFocus)
    {
        // Growing the radius by the same 1.5 as the sides keeps an even gap around the track.
        RoundedRect(cr, x - 1.5, y - 1.5, trackW + 3.0, trackH + 3.0, radius + 1.5);
        SetColor(cr, kAccent, 0.7);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    RoundedRect(cr, x, y, trackW, trackH, radius);
    if (on)
        FillVertical(cr, y, y + trackH, Scale(face.accent, 0.75), face.accent);
    else
        FillVertical(cr, y, y + trackH, {0.05, 0.05, 0.06}, {0.12, 0.13, 0.14});
    // The fill kept the pill's path, so this stroke outlines it, but the source is still the
    // gradient until a colour replaces it.
    SetColor(cr, {0, 0, 0}, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    // The thumb shares its centre with the round end of the track: x = 9 when off and 27 when on
    // in a 36 wide frame.
    const double thumbX = on ? x + trackW - radius : x + radius;
    const double thumbY = y + radius;
    const double thumbR = radius - 1.5;
    cairo_arc(cr, thumbX, thumbY + 1.0, thumbR, 0, 2 * pi);
    SetColor(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, thumbX, thumbY, thumbR, 0, 2 * pi);
    FillVertical(cr, thumbY - thumbR, thumbY + thumbR, Scale(face.top, 1.3), face.bottom);
    SetColor(cr, {1, 1, 1}, state == EState::kDisabled ? 0.06 : 0.18);
    cairo_stroke(cr);
}

// Stroke letters of the word mark in a 12 x 20 box each.
using Stroke = std::vector<std::pair<double, double>>;

// Each stroke is one open line through its points, with y = 0 at the top. Only the letters of the
// word mark are known; another letter gives no strokes and so leaves a blank space in the word.
std::vector<Stroke> LetterStrokes(char letter)
{
    switch (letter)
    {
    case 'V':
        return {{{0, 0}, {6, 20}, {12, 0}}};
    case 'A':
        return {{{0, 20}, {6, 0}, {12, 20}}, {{2.4, 13}, {9.6, 13}}};
    case 'N':
        return {{{0, 20}, {0, 0}, {12, 20}, {12, 0}}};
    case 'D':
        return {{{0, 0}, {7, 0}, {12, 5}, {12, 15}, {7, 20}, {0, 20}, {0, 0}}};
    case 'R':
        return {{{0, 20}, {0, 0}, {9, 0}, {12, 3}, {12, 7}, {9, 10}, {0, 10}}, {{6, 10}, {12, 20}}};
    case 'E':
        return {{{12, 0}, {0, 0}, {0, 20}, {12, 20}}, {{0, 10}, {9, 10}}};
    case 'L':
        return {{{0, 0}, {0, 20}, {11, 20}}};
    default:
        return {};
    }
}

} // namespace

// Overwrites the whole surface, so it has to come before other drawing. It writes pixels directly
// as 32-bit values and therefore needs an image surface with four bytes per pixel.
void DrawBrushedPanel(cairo_surface_t* surface, unsigned seed)
{
    // Direct pixel access needs pending cairo drawing finished first, and the mark_dirty call at
    // the end tells cairo that the pixels have changed.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    CGrain grain(seed);
    std::vector<double> row(w);
    std::vector<double> smooth(w);
    for (int y = 0; y < h; ++y)
    {
        // A row takes one number for its shade, w for its grain and w more for the pixels.
        // Reordering these draws changes the picture even with the same seed.
        const double rowShade = grain.Next() * 2.0;
        for (double& v : row)
            v = grain.Next();
        // Blurring along the row (wrapping, so that the panel tiles) turns
        // the grain into brush streaks.
        for (int pass = 0; pass < 3; ++pass)
        {
            for (int x = 0; x < w; ++x)
            {
                double sum = 0;
                // Adding w before the remainder keeps the index from going negative: x = 0, k = -6
                // and w = 256 read element 250. The width must be at least 6 for that.
                for (int k = -6; k <= 6; ++k)
                    sum += row[(x + k + w) % w];
                smooth[x] = sum / 13.0;
            }
            // The swap feeds each pass with the result of the one before and leaves the last
            // result in row.
            row.swap(smooth);
        }
        // The stride counts bytes and may be larger than 4 * w, so the row is located before the
        // cast.
        auto* pixels = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
        {
            const double v = 34.0 + rowShade + row[x] * 45.0 + grain.Next() * 1.5;
            const auto level = [](double c)
            {
                // Clamping comes first because converting a negative double to an unsigned type is
                // undefined.
                return static_cast<uint32_t>(std::clamp(c, 0.0, 255.0));
            };
            // The pixel is opaque, so premultiplied and plain colour are the same. The offsets
            // give a cool tint: v = 34 becomes red 34, green 36 and blue 39.
            pixels[x] = 0xff000000u | level(v) << 16 | level(v + 2.0) << 8 | level(v + 5.0);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void DrawAboutPanel(cairo_surface_t* surface)
{
    DrawBrushedPanel(surface, 7);
    const double w = cairo_image_surface_get_width(surface);
    const double h = cairo_image_surface_get_height(surface);
    cairo_t* cr = cairo_create(surface);
    // At 360 x 240 the darkening starts 48 from the centre (180, 96) and would be full at 252. The
    // farthest corner is about 230 away, so even there it stays below 0.55.
    cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h * 0.4, h * 0.2, w / 2, h * 0.4, w * 0.7);
    AddStop(vignette, 0, {0, 0, 0}, 0.0);
    AddStop(vignette, 1, {0, 0, 0}, 0.55);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);
    // A bevel: light upper-left edge, dark lower-right edge.
    cairo_set_line_width(cr, 1.0);
    // Half coordinates centre a line of width 1 on a pixel row or column; on whole ones it would
    // blur over two.
    cairo_move_to(cr, 0.5, h);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_line_to(cr, w, 0.5);
    SetColor(cr, {1, 1, 1}, 0.12);
    cairo_stroke(cr);
    cairo_move_to(cr, w - 0.5, 0);
    cairo_line_to(cr, w - 0.5, h - 0.5);
    cairo_line_to(cr, 0, h - 0.5);
    SetColor(cr, {0, 0, 0}, 0.6);
    cairo_stroke(cr);
    cairo_destroy(cr);
}

void DrawKnobStrip(cairo_t* cr, EState state)
{
    for (int frame = 0; frame < kKnobFrames; ++frame)
    {
        cairo_save(cr);
        cairo_translate(cr, 0, frame * kKnobFrame);
        // Dividing by 63 makes the last of the 64 frames exactly 1, a full arc. The save and
        // restore around the call undo both the shift and the line settings.
        DrawKnobFrame(cr, frame / double(kKnobFrames - 1), state);
        cairo_restore(cr);
    }
}

// Frame 0 is off and frame 1 is on, so the surface must be twice frameHeight high.
void DrawSwitchStrip(cairo_t* cr, int frameWidth, int frameHeight, EState state)
{
    for (int frame = 0; frame < 2; ++frame)
    {
        cairo_save(cr);
        cairo_translate(cr, 0, frame * frameHeight);
        DrawSwitchFrame(cr, frameWidth, frameHeight, frame == 1, state);
        cairo_restore(cr);
    }
}

void DrawButton(cairo_t* cr, int width, int height, EState state)
{
    const Face face = FaceOf(state);
    const double w = width;
    const double h = height;
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4.0);
    FillVertical(cr, 0, h, Scale(face.top, 1.1), Scale(face.bottom, 1.4));
    cairo_set_line_width(cr, 1.0);
    if (state == EState::kFocus)
        SetColor(cr, kAccent, 0.85);
    else
        SetColor(cr, {0.03, 0.03, 0.04});
    cairo_stroke(cr);
    // The light line along the top edge would contradict the pushed face, which is darker at the
    // top.
    if (state != EState::kPushed)
    {
        cairo_move_to(cr, 4.0, 1.5);
        cairo_line_to(cr, w - 4.0, 1.5);
        SetColor(cr, {1, 1, 1}, state == EState::kDisabled ? 0.05 : 0.16);
        cairo_stroke(cr);
    }
}

// The lit bar paints no track, so its gaps stay transparent on a cleared surface, while the unlit
// bar is filled first. Segments are counted from the bottom up, and height that doesn't make a
// full pitch stays free at the top.
void DrawMeterBar(cairo_t* cr, int width, int height, bool lit)
{
    const int segment = 3;
    const int pitch = segment + 1;
    const int count = height / pitch;
    if (!lit)
    {
        cairo_rectangle(cr, 0, 0, width, height);
        SetColor(cr, {0.05, 0.055, 0.06});
        cairo_fill(cr);
    }
    for (int i = 0; i < count; ++i)
    {
        // A height of 120 gives 30 segments: 0 to 17 are green, 18 to 25 amber and 26 to 29 red.
        const double t = i / double(count);
        const Rgb hue = t < 0.6    ? Rgb{0.30, 0.85, 0.40}
                        : t < 0.85 ? Rgb{1.0, 0.72, 0.20}
                                   : Rgb{1.0, 0.26, 0.20};
        const Rgb c = lit ? hue : Rgb{0.05 + hue.r * 0.18, 0.05 + hue.g * 0.18, 0.05 + hue.b * 0.18};
        // The + 1 puts the gap above the segment: at height 120 the lowest one covers 117 to 120
        // and row 116 stays free.
        const double y = height - (i + 1) * pitch + 1;
        cairo_pattern_t* across = cairo_pattern_create_linear(1, 0, width - 1, 0);
        AddStop(across, 0, Scale(c, 0.75));
        AddStop(across, 0.5, c);
        AddStop(across, 1, Scale(c, 0.75));
        cairo_rectangle(cr, 1, y, width - 2, segment);
        cairo_set_source(cr, across);
        cairo_fill(cr);
        cairo_pattern_destroy(across);
    }
}

// Draws in a 180 x 40 design space, scaled by the smaller ratio and centred; 288 x 64 gives a
// scale of 1.6 in both directions. The context keeps this transform and the line settings
// afterwards, so it should be one that is used for nothing else.
void DrawLogo(cairo_t* cr, int width, int height)
{
    const double pi = std::numbers::pi;
    const char word[] = "VANDREL";
    const double designW = 180.0;
    const double designH = 40.0;
    const double scale = std::min(width / designW, height / designH);
    cairo_translate(cr, (width - designW * scale) / 2, (height - designH * scale) / 2);
    cairo_scale(cr, scale, scale);

    // The mark: a sine driven into soft clipping inside a ring.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, 20, 20, 17, 0, 2 * pi);
    SetColor(cr, kAccent);
    cairo_stroke(cr);
    for (int i = 0; i <= 48; ++i)
    {
        const double x = 8 + 24.0 * i / 48;
        // Dividing by tanh(3) brings the flattened peak back to the full 8.5: i = 12 gives y =
        // 11.5. The 49 points cover one period from x = 8 to 32.
        const double y = 20 - 8.5 * std::tanh(3.0 * std::sin(2 * pi * i / 48)) / std::tanh(3.0);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    SetColor(cr, {0.93, 0.93, 0.92});
    cairo_stroke(cr);

    // Sharp joins bevelled: the points of V, A and N stay inside the box.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // Cairo bevels a join when its miter is longer than this limit, which here means angles below
    // 60 degrees. The V's point of about 33 degrees is cut, while the square corners of E and L
    // stay sharp.
    cairo_set_miter_limit(cr, 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_width(cr, 2.2);
    double left = 52;
    // Seven letters at a pitch of 18 start at 52 and end at 160 + 12 = 172, within the design
    // width of 180.
    for (const char* letter = word; *letter; ++letter, left += 18)
    {
        for (const Stroke& stroke : LetterStrokes(*letter))
        {
            for (size_t i = 0; i < stroke.size(); ++i)
            {
                const double x = left + stroke[i].first;
                const double y = 10 + stroke[i].second;
                if (i == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
        }
    }
    SetColor(cr, {0.90, 0.90, 0.89});
    cairo_stroke(cr);
}

// Describes the pictures without drawing them. The numbers inside a closure repeat the size given
// beside it, so both have to change together; for a switch, the height of 40 is twice the 20
// passed on.
std::vector<Picture> AllPictures()
{
    // Adapts a function that draws on a context to the surface that Picture::draw receives, with a
    // fresh context for each call.
    const auto withContext = [](auto draw)
    {
        return [draw](cairo_surface_t* surface)
        {
            cairo_t* cr = cairo_create(surface);
            draw(cr);
            cairo_destroy(cr);
        };
    };
    std::vector<Picture> pictures;
    const std::string skin = "Skins/default/";
    // The panel works on the surface's own pixels, so it goes in without withContext.
    pictures.push_back({skin + "background.png", 256, 256,
                        [](cairo_surface_t* s)
                        {
                            DrawBrushedPanel(s, 1);
                        }});
    for (const StateName& state : kStates)
    {
        // The closure runs after this loop has ended, so it captures its own copy of the state.
        const EState look = state.state;
        pictures.push_back({skin + "knob" + state.suffix + ".png", kKnobFrame, kKnobFrame * kKnobFrames,
                            withContext([look](cairo_t* cr) { DrawKnobStrip(cr, look); })});
    }
    for (const StateName& state : kStates)
    {
        const EState look = state.state;
        pictures.push_back({skin + "switch" + state.suffix + ".png", 36, 40,
                            withContext([look](cairo_t* cr) { DrawSwitchStrip(cr, 36, 20, look); })});
    }
    for (const StateName& state : kStates)
    {
        const EState look = state.state;
        pictures.push_back({skin + "button" + state.suffix + ".png", 64, 24,
                            withContext([look](cairo_t* cr) { DrawButton(cr, 64, 24, look); })});
    }
    pictures.push_back({skin + "meter_bar.png", 12, 120,
                        withContext([](cairo_t* cr) { DrawMeterBar(cr, 12, 120, false); })});
    pictures.push_back({skin + "meter_bar_selected.png", 12, 120,
                        withContext([](cairo_t* cr) { DrawMeterBar(cr, 12, 120, true); })});
    pictures.push_back({skin + "logo.png", 180, 40, withContext([](cairo_t* cr) { DrawLogo(cr, 180, 40); })});

    const std::string about = "About/";
    pictures.push_back({about + "background.png", 360, 240, DrawAboutPanel});
    pictures.push_back(
        {about + "logo.png", 288, 64, withContext([](cairo_t* cr) { DrawLogo(cr, 288, 64); })});
    for (const StateName& state : kStates)
    {
        const EState look = state.state;
        pictures.push_back({about + "button" + state.suffix + ".png", 80, 26,
                            withContext([look](cairo_t* cr) { DrawButton(cr, 80, 26, look); })});
    }
    AddVandrelPictures(pictures);
    return pictures;
}

} // namespace SkinArt
