#pragma once

#include "ws/types.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>

// Fonts (fontconfig matches, cairo FreeType faces) and text drawing.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// The fields of a logical font. Height < 0 is the em size in pixels;
// height > 0 is the cell height (ascent + descent); 0 is the default.
struct FontSpec
{
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    uint8_t charset = 0;
    uint8_t out_precision = 0;
    uint8_t clip_precision = 0;
    uint8_t quality = 0; // 3: no antialiasing for the window system's own text
    uint8_t pitch_family = 0;
    char face[32] = {}; // cut to 31 characters
};

GdiId create_font(const FontSpec& request);
bool font_spec(GdiId font, FontSpec& out);
GdiId stock_gui_font();       // DejaVu Sans, -11
FontSpec message_font_spec(); // DejaVu Sans, -12

// A new cairo FreeType face of the font's fontconfig match (an empty face
// asks for "sans-serif"); the caller destroys it. Null for a bad handle.
cairo_font_face_t* font_face(GdiId font);
// The family fontconfig matched.
std::string font_family(GdiId font);
// The em size in pixels the height rule gives.
double font_pixel_size(GdiId font);

struct TextMetrics
{
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0; // ascent + descent - em
    int avg_char_width = 0;
    int max_char_width = 0;
};
// Of the font selected into the DC.
bool text_metrics(DcId dc, TextMetrics& out);

namespace dt
{
constexpr uint32_t top = 0x0000;
constexpr uint32_t left = 0x0000;
constexpr uint32_t centre = 0x0001;
constexpr uint32_t right = 0x0002;
constexpr uint32_t vcentre = 0x0004; // single_line only
constexpr uint32_t bottom = 0x0008;  // single_line only
constexpr uint32_t word_break = 0x0010;
constexpr uint32_t single_line = 0x0020;
constexpr uint32_t expand_tabs = 0x0040;
constexpr uint32_t no_clip = 0x0100;
constexpr uint32_t calc_rect = 0x0400;
constexpr uint32_t no_prefix = 0x0800;
} // namespace dt

// Draws UTF-8 text (bad sequences show U+FFFD) in the DC's font, text colour
// and background mode. "&&" draws "&"; a lone "&" underlines the next
// character unless no_prefix. calc_rect only measures: it sets the right and
// bottom edges. Answers the text's height, 0 on failure.
int draw_text(DcId dc, std::string_view text, Rect& area, uint32_t flags);

// Makes a font file usable by this process; answers the number of fonts
// added, 0 when the file is missing or not a font.
int add_private_font(const std::string& path);
bool remove_private_font(const std::string& path);

} // namespace ws

#pragma GCC visibility pop
