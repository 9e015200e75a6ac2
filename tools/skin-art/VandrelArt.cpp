// The images of the product's own skin (Skins/Vandrel.xml): dark panels with
// one accent colour per section, knobs whose value arc takes that colour,
// meters and graph insets. Sizes here match the skin's layout.
#include "SkinArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace SkinArt
{
namespace
{

// The unnamed namespace keeps this type and helpers such as DrawKnobFrame apart from those of the
// same name in SkinArt.cpp.
struct Colour
{
    double r, g, b;
};

// One row yields a panel image and, for each flag that is set, one more image. The name becomes
// part of the file names: "dist" gives panel_dist.png, knob_dist.png and toggle_dist.png, but no
// knob_large_dist.png.
struct Section
{
    const char* name;
    Colour accent;
    int width;
    int height;
    bool smallKnobs;
    bool largeKnobs;
    bool toggles;
};

// The sections of the chain, in the skin's order, with their panel sizes
// and the controls they show.
constexpr Section kSections[] = {
    {"input", {0.36, 0.74, 0.96}, 110, 332, false, true, false},
    {"gate", {0.46, 0.84, 0.46}, 150, 332, true, false, false},
    {"comp", {0.96, 0.80, 0.32}, 160, 332, true, false, false},
    {"dist", {1.0, 0.47, 0.22}, 622, 332, true, false, true},
    {"output", {0.32, 0.86, 0.76}, 110, 332, false, true, true},
    {"pre", {0.42, 0.58, 1.0}, 588, 316, true, false, true},
    {"post", {0.78, 0.48, 0.96}, 588, 316, true, false, true},
};

// The header isn't a row of the table; its panel and the bypass toggle share this colour.
constexpr Colour kHeaderAccent{0.96, 0.36, 0.30};

void Source(cairo_t* cr, Colour c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Leaves the outline in the path for the caller to fill or stroke. A radius of half the height
// turns the short sides into half circles, which is how the toggle gets its pill.
void Rounded(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// The path survives the fill, so a caller can stroke the same outline next. It must call Source
// first, because the gradient is still set.
void VerticalFill(cairo_t* cr, double y0, double y1, Colour top, Colour bottom)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
}

void DrawWindowBackground(cairo_t* cr, int w, int h)
{
    cairo_rectangle(cr, 0, 0, w, h);
    VerticalFill(cr, 0, h, {0.085, 0.09, 0.10}, {0.05, 0.052, 0.06});
    // The fill kept the rectangle, and no stroke follows to use it up; clearing it keeps it out of
    // later drawing on this context.
    cairo_new_path(cr);
}

// A panel: dark face, thin accent line along the top, a hairline border.
void DrawPanel(cairo_t* cr, int w, int h, Colour accent)
{
    // The inset of half a pixel puts the border of width 1 on whole pixels. Outside the rounded
    // corners the surface stays as it was.
    Rounded(cr, 0.5, 0.5, w - 1, h - 1, 6);
    VerticalFill(cr, 0, h, {0.16, 0.17, 0.19}, {0.12, 0.125, 0.14});
    Source(cr, {0.02, 0.02, 0.03});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The line starts 6 in from each side, where the corners of radius 6 end, and covers rows 1
    // and 2, just below the border in row 0.
    cairo_rectangle(cr, 6, 1, w - 12, 2);
    Source(cr, accent, 0.9);
    cairo_fill(cr);
}

void DrawKnobFrame(cairo_t* cr, double size, double value, Colour accent)
{
    const double pi = std::numbers::pi;
    const double c = size / 2.0;
    const double start = 0.75 * pi;
    const double sweep = 1.5 * pi;
    const double angle = start + sweep * value;
    // With half the line width added, the ring reaches 0.455 of the size, short of the frame's
    // edge at 0.5, so neighbouring frames don't touch.
    const double ring = size * 0.42;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, size * 0.07);
    cairo_arc(cr, c, c, ring, start, start + sweep);
    Source(cr, {0.07, 0.075, 0.085});
    cairo_stroke(cr);
    // At 0 the round caps would still paint a dot of accent colour.
    if (value > 0)
    {
        cairo_arc(cr, c, c, ring, start, angle);
        Source(cr, accent);
        cairo_stroke(cr);
    }
    const double body = size * 0.31;
    cairo_pattern_t* face = cairo_pattern_create_linear(c - body, c - body, c + body, c + body);
    cairo_pattern_add_color_stop_rgb(face, 0, 0.34, 0.35, 0.38);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.13, 0.135, 0.15);
    cairo_arc(cr, c, c, body, 0, 2 * pi);
    cairo_set_source(cr, face);
    // Keeping the circle lets the dark rim below follow exactly the same edge.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    Source(cr, {0, 0, 0}, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The minimum only matters for knobs smaller than 25; at 32 the pointer is 1.92 wide.
    cairo_set_line_width(cr, std::max(1.5, size * 0.06));
    cairo_move_to(cr, c + body * 0.3 * std::cos(angle), c + body * 0.3 * std::sin(angle));
    cairo_line_to(cr, c + body * 0.9 * std::cos(angle), c + body * 0.9 * std::sin(angle));
    Source(cr, {0.94, 0.95, 0.96});
    cairo_stroke(cr);
}

// Frames are square, so size is both the width and the step down the strip. The surface must be
// size * kKnobFrames high, and frame 63 shows the value 1.
void DrawKnobFilm(cairo_t* cr, int size, Colour accent)
{
    for (int frame = 0; frame < kKnobFrames; ++frame)
    {
        cairo_save(cr);
        cairo_translate(cr, 0, frame * size);
        DrawKnobFrame(cr, size, frame / double(kKnobFrames - 1), accent);
        cairo_restore(cr);
    }
}

// Two frames, off then on: a pill with a lamp that lights in the accent.
void DrawToggle(cairo_t* cr, int w, int h, Colour accent)
{
    // Here h is the height of one frame, half of the image. The frames are placed by adding y by
    // hand, without shifting the context.
    for (int frame = 0; frame < 2; ++frame)
    {
        const double y = frame * h;
        Rounded(cr, 1.5, y + 1.5, w - 3, h - 3, (h - 3) / 2.0);
        // The gradient has to move along with the frame. If it stayed at 0 to h, the second pill
        // would lie beyond its end and come out in one flat colour.
        VerticalFill(cr, y, y + h, {0.06, 0.065, 0.07}, {0.12, 0.125, 0.135});
        Source(cr, {0, 0, 0}, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The lamp keeps a gap of 2 to the pill on its side, above and below. For w = 30 and h =
        // 16 its radius is 4.5 and its centre is at x = 8 when off and 22 when on.
        const double r = (h - 7) / 2.0;
        const double x = frame == 1 ? w - 3.5 - r : 3.5 + r;
        cairo_arc(cr, x, y + h / 2.0, r, 0, 2 * std::numbers::pi);
        if (frame == 1)
            Source(cr, accent);
        else
            Source(cr, {0.30, 0.31, 0.33});
        cairo_fill(cr);
    }
}

// A field for a menu's text with a small down arrow at the right.
void DrawMenuField(cairo_t* cr, int w, int h, bool pushed)
{
    Rounded(cr, 0.5, 0.5, w - 1, h - 1, 3);
    // The pushed field is darker at the top than at the bottom, the reverse of the resting one,
    // which makes it look pressed in.
    if (pushed)
        VerticalFill(cr, 0, h, {0.05, 0.05, 0.06}, {0.10, 0.10, 0.11});
    else
        VerticalFill(cr, 0, h, {0.09, 0.095, 0.10}, {0.06, 0.065, 0.07});
    Source(cr, {0.30, 0.31, 0.34});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The arrow hangs on the right edge: with w = 84 and h = 18 it spans x = 72 to 78 and points
    // down to (75, 11).
    cairo_move_to(cr, w - 12, h / 2.0 - 2);
    cairo_line_to(cr, w - 6, h / 2.0 - 2);
    cairo_line_to(cr, w - 9, h / 2.0 + 2);
    cairo_close_path(cr);
    Source(cr, {0.75, 0.77, 0.80});
    cairo_fill(cr);
}

void DrawButtonFace(cairo_t* cr, int w, int h, int look)
{
    // look: 0 normal, 1 hover, 2 pushed
    Rounded(cr, 0.5, 0.5, w - 1, h - 1, 4);
    // A value other than 1 or 2 gets the normal colours. The numbers must match the order of the
    // suffixes in AddVandrelPictures.
    const Colour top = look == 2   ? Colour{0.10, 0.10, 0.11}
                       : look == 1 ? Colour{0.32, 0.33, 0.36}
                                   : Colour{0.26, 0.27, 0.30};
    const Colour bottom = look == 2 ? Colour{0.20, 0.21, 0.23} : Colour{0.16, 0.165, 0.18};
    VerticalFill(cr, 0, h, top, bottom);
    Source(cr, {0.03, 0.03, 0.04});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// An arrow button: the face with a triangle pointing left or right.
void DrawArrowButton(cairo_t* cr, int size, bool right, int look)
{
    DrawButtonFace(cr, size, size, look);
    const double c = size / 2.0;
    // The sign mirrors the triangle about the centre. At size 24 the right arrow runs from x = 9
    // to its tip at 16, the left one from 15 to 8.
    const double d = right ? 1 : -1;
    cairo_move_to(cr, c - 3 * d, c - 5);
    cairo_line_to(cr, c + 4 * d, c);
    cairo_line_to(cr, c - 3 * d, c + 5);
    cairo_close_path(cr);
    Source(cr, {0.88, 0.90, 0.92});
    cairo_fill(cr);
}

// Meter bars: lit segments over a dark track; `vertical` grows upwards.
void DrawMeter(cairo_t* cr, int w, int h, bool lit, bool vertical, Colour low, Colour high)
{
    // Only the unlit bar gets a track; in the lit one the gaps between segments stay transparent.
    if (!lit)
    {
        cairo_rectangle(cr, 0, 0, w, h);
        Source(cr, {0.035, 0.037, 0.042});
        cairo_fill(cr);
    }
    const int length = vertical ? h : w;
    // A segment takes 3 units, 2 filled and 1 gap. A rest of the length that is shorter than that
    // stays without a segment.
    const int count = length / 3;
    for (int i = 0; i < count; ++i)
    {
        const double t = i / double(count);
        // With 40 segments, 0 to 29 take the low colour, 30 to 35 the fixed yellow and 36 to 39
        // the high colour.
        const Colour hue = t < 0.75 ? low : t < 0.9 ? Colour{1.0, 0.78, 0.25} : high;
        const double k = lit ? 1.0 : 0.16;
        // The added 0.03 lifts dark channels a little. It can push a lit channel to 1.03, which
        // cairo clamps to 1.
        Source(cr, {hue.r * k + 0.03, hue.g * k + 0.03, hue.b * k + 0.03});
        if (vertical)
            cairo_rectangle(cr, 1, h - (i + 1) * 3 + 1, w - 2, 2);
        else
            cairo_rectangle(cr, i * 3, 1, 2, h - 2);
        cairo_fill(cr);
    }
}

// The hold mark: a strip of frames, each a line at one height.
void DrawHoldStrip(cairo_t* cr, int w, int h, int frames)
{
    // Frame 0 is left out and stays empty, so the lowest position shows no mark.
    for (int frame = 1; frame < frames; ++frame)
    {
        // The first term finds the frame and the second the height within it. With h = 120 and 60
        // frames the line rises 2 per frame: frame 1 has it at 116 and frame 59 at the top, 0.
        const double y = frame * h + (h - 2) * (1.0 - frame / double(frames - 1));
        cairo_rectangle(cr, 0, y, w, 2);
        Source(cr, {0.95, 0.96, 0.97}, 0.9);
        cairo_fill(cr);
    }
}

// A graph's inset: darker than the panels, a hairline border.
void DrawInset(cairo_t* cr, int w, int h)
{
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    VerticalFill(cr, 0, h, {0.045, 0.05, 0.06}, {0.03, 0.032, 0.038});
    Source(cr, {0.24, 0.25, 0.28});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Ties a function taking context, width and height to a picture, so the size is written once for
// both the file and the drawing. The closure holds copies of draw, w and h because it runs long
// after this call has returned.
template <class Draw>
Picture Make(const std::string& path, int w, int h, Draw draw)
{
    return {path, w, h,
            [draw, w, h](cairo_surface_t* surface)
            {
                cairo_t* cr = cairo_create(surface);
                draw(cr, w, h);
                cairo_destroy(cr);
            }};
}

} // namespace

// Appends to the list and leaves the entries already in it alone. Nothing is drawn yet. The strip
// entries state the height of the whole strip, and their lambdas derive the frame size from what
// they are handed.
void AddVandrelPictures(std::vector<Picture>& pictures)
{
    const std::string dir = "Skins/Vandrel/";
    pictures.push_back(Make(dir + "background.png", 1200, 720, DrawWindowBackground));
    pictures.push_back(Make(dir + "panel_header.png", 1184, 40,
                            [](cairo_t* cr, int w, int h) { DrawPanel(cr, w, h, kHeaderAccent); }));
    for (const Section& section : kSections)
    {
        const std::string name = section.name;
        // A copy for the lambdas below, which are called after the loop is done.
        const Colour accent = section.accent;
        pictures.push_back(Make(dir + "panel_" + name + ".png", section.width, section.height,
                                [accent](cairo_t* cr, int w, int h) { DrawPanel(cr, w, h, accent); }));
        // The width alone tells DrawKnobFilm the frame size, so the lambda ignores the height of
        // 32 * 64 = 2048.
        if (section.smallKnobs)
            pictures.push_back(Make(dir + "knob_" + name + ".png", kVandrelSmallKnob,
                                    kVandrelSmallKnob * kKnobFrames,
                                    [accent](cairo_t* cr, int w, int) { DrawKnobFilm(cr, w, accent); }));
        if (section.largeKnobs)
            pictures.push_back(Make(dir + "knob_large_" + name + ".png", kVandrelLargeKnob,
                                    kVandrelLargeKnob * kKnobFrames,
                                    [accent](cairo_t* cr, int w, int) { DrawKnobFilm(cr, w, accent); }));
        // The image is 32 high for two frames, so DrawToggle gets 16.
        if (section.toggles)
            pictures.push_back(Make(dir + "toggle_" + name + ".png", 30, 32,
                                    [accent](cairo_t* cr, int w, int h)
                                    { DrawToggle(cr, w, h / 2, accent); }));
    }
    pictures.push_back(Make(dir + "toggle_bypass.png", 30, 32,
                            [](cairo_t* cr, int w, int h) { DrawToggle(cr, w, h / 2, kHeaderAccent); }));
    pictures.push_back(
        Make(dir + "menu.png", 84, 18, [](cairo_t* cr, int w, int h) { DrawMenuField(cr, w, h, false); }));
    pictures.push_back(Make(dir + "menu_pushed.png", 84, 18,
                            [](cairo_t* cr, int w, int h) { DrawMenuField(cr, w, h, true); }));
    // The index is the look that DrawButtonFace expects, so the order must stay normal, hover,
    // pushed. This skin draws no disabled or focus buttons, unlike the list in kStates.
    const char* const looks[] = {"", "_hover", "_pushed"};
    for (int look = 0; look < 3; ++look)
    {
        const std::string suffix = std::string(looks[look]) + ".png";
        pictures.push_back(Make(dir + "button" + suffix, 60, 24,
                                [look](cairo_t* cr, int w, int h) { DrawButtonFace(cr, w, h, look); }));
        pictures.push_back(Make(dir + "previous" + suffix, 24, 24,
                                [look](cairo_t* cr, int w, int) { DrawArrowButton(cr, w, false, look); }));
        pictures.push_back(Make(dir + "next" + suffix, 24, 24,
                                [look](cairo_t* cr, int w, int) { DrawArrowButton(cr, w, true, look); }));
    }
    pictures.push_back(
        Make(dir + "preset_field.png", 240, 24, [](cairo_t* cr, int w, int h) { DrawInset(cr, w, h); }));
    const Colour green{0.30, 0.86, 0.42};
    const Colour red{1.0, 0.28, 0.22};
    const Colour amber{1.0, 0.66, 0.20};
    pictures.push_back(Make(dir + "meter.png", 10, 120,
                            [=](cairo_t* cr, int w, int h)
                            { DrawMeter(cr, w, h, false, true, green, red); }));
    pictures.push_back(Make(dir + "meter_lit.png", 10, 120,
                            [=](cairo_t* cr, int w, int h) { DrawMeter(cr, w, h, true, true, green, red); }));
    // Low and high are both amber here, so only the segments from 0.75 to 0.9 differ, in the fixed
    // yellow of DrawMeter.
    pictures.push_back(Make(dir + "meter_gr.png", 10, 120,
                            [=](cairo_t* cr, int w, int h)
                            { DrawMeter(cr, w, h, false, true, amber, amber); }));
    pictures.push_back(Make(dir + "meter_gr_lit.png", 10, 120,
                            [=](cairo_t* cr, int w, int h)
                            { DrawMeter(cr, w, h, true, true, amber, amber); }));
    // The height covers all frames, 7200 in total; dividing it by the frame count gives back the
    // 120 of one meter.
    pictures.push_back(Make(dir + "meter_hold.png", 10, 120 * kVandrelHoldFrames,
                            [](cairo_t* cr, int w, int h)
                            { DrawHoldStrip(cr, w, h / kVandrelHoldFrames, kVandrelHoldFrames); }));
    // Taken by position: index 3 is the "dist" row, so inserting or moving rows before it changes
    // the colour of the wide meters.
    const Colour orange = kSections[3].accent;
    pictures.push_back(Make(dir + "meter_wide.png", 150, 8,
                            [=](cairo_t* cr, int w, int h)
                            { DrawMeter(cr, w, h, false, false, orange, red); }));
    pictures.push_back(Make(dir + "meter_wide_lit.png", 150, 8,
                            [=](cairo_t* cr, int w, int h)
                            { DrawMeter(cr, w, h, true, false, orange, red); }));
    // DrawInset already has the parameters that Make passes, so it needs no lambda around it.
    pictures.push_back(Make(dir + "graph_eq.png", 456, 120, DrawInset));
    pictures.push_back(Make(dir + "graph_transfer.png", 150, 150, DrawInset));
}

} // namespace SkinArt
