/*
 * Measures or draws UTF-8 text for a DC while holding the GDI mutex. draw_text sends the raw text
 * through prepare, which cleans it with valid_utf8 and resolves prefixes and tabs, then through
 * layout, which cuts it into lines. Lines and underline marks are byte offsets into the same
 * prepared string, so once prepare is done its length must not change. With calc_rect the work
 * ends after layout and only the rectangle is updated; otherwise the lines are painted through
 * with_context.
 */
#include "gdi_state.h"
#include "ws/text.h"

#include <cmath>
#include <string>
#include <vector>

// Text layout in a rectangle: prefixes, tabs, lines, word breaks,
// alignment; drawn with cairo in the DC's font and colours.
namespace ws
{
namespace
{

// Bad sequences become U+FFFD, so cairo never sees invalid UTF-8.
std::string valid_utf8(std::string_view in)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size())
    {
        const auto c = uint8_t(in[i]);
        // The leading bits give the sequence length. A stray continuation byte or an impossible
        // lead byte gets 0 and is replaced.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n > 0 && i + n <= in.size();
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; ok && k < n; ++k)
        {
            const auto t = uint8_t(in[i + k]);
            ok = (t >> 6) == 2;
            cp = cp << 6 | (t & 0x3F);
        }
        // Refuses encodings longer than needed, surrogates and values past U+10FFFF. Zero is
        // refused too, because the text later goes to cairo as a C string and would end there.
        ok = ok && cp != 0 && !(n == 2 && cp < 0x80) && !(n == 3 && cp < 0x800) &&
             !(n == 4 && cp < 0x10000) && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok)
        {
            out.append(in.substr(i, n));
            i += n;
        }
        else
        {
            out += kReplacement;
            // Only one byte is skipped, so reading resumes at the very next one. A three-byte
            // sequence cut off after two bytes yields two replacement characters.
            ++i;
        }
    }
    return out;
}

struct Prepared
{
    std::string text;
    std::vector<size_t> underlined; // byte offsets of underlined characters
};

// Relies on valid UTF-8 and on an offset at the first byte of a character; prepare provides both.
size_t char_length(const std::string& s, size_t at)
{
    const auto c = uint8_t(s[at]);
    return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
}

// Turns "&File" into "File" with an underline mark at offset 0, and "a&&b" into "a&b" without a
// mark. With no_prefix each ampersand is kept as text.
Prepared prepare(std::string_view raw, uint32_t flags)
{
    const std::string in = valid_utf8(raw);
    Prepared p;
    size_t column = 0;
    for (size_t i = 0; i < in.size();)
    {
        const char c = in[i];
        if (c == '&' && !(flags & dt::no_prefix))
        {
            if (i + 1 < in.size() && in[i + 1] == '&')
            {
                p.text += '&';
                ++column;
                i += 2;
                continue;
            }
            // The mark is the place where the next character will be appended. An ampersand at the
            // very end has none, so it just disappears.
            if (i + 1 < in.size())
                p.underlined.push_back(p.text.size());
            ++i;
            continue;
        }
        if (c == '\t')
        {
            // Tab stops lie 8 characters apart: at column 3 a tab becomes 5 spaces. Without
            // expand_tabs it is a single space.
            const size_t spaces = (flags & dt::expand_tabs) ? 8 - column % 8 : 1;
            p.text.append(spaces, ' ');
            column += spaces;
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r')
            column = 0;
        else if ((uint8_t(c) & 0xC0) != 0x80)
            ++column;
        p.text += c;
        ++i;
    }
    return p;
}

struct Line
{
    size_t start = 0;
    size_t length = 0;
    double width = 0;
};

// Uses the advance and not the inked extent, so spaces count towards the width.
double width_of(cairo_scaled_font_t* font, const std::string& text, size_t start, size_t length)
{
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(font, text.substr(start, length).c_str(), &e);
    return e.x_advance;
}

void break_line(cairo_scaled_font_t* font, const std::string& text, size_t start, size_t end, double room,
                std::vector<Line>& out)
{
    while (true)
    {
        const double whole = width_of(font, text, start, end - start);
        if (whole <= room)
        {
            out.push_back(Line{start, end - start, whole});
            return;
        }
        // The last space that lets the part before it fit; a word wider
        // than the room stays whole on its own line.
        size_t cut = std::string::npos, first = std::string::npos;
        // Starting one past the beginning guarantees that a cut moves forward, so the outer loop
        // ends.
        for (size_t at = start + 1; at < end; ++at)
            if (text[at] == ' ')
            {
                if (first == std::string::npos)
                    first = at;
                if (width_of(font, text, start, at - start) > room)
                    break;
                cut = at;
            }
        // Not even the first word fits, so the line is cut after it and sticks out of the room.
        if (cut == std::string::npos)
            cut = first;
        if (cut == std::string::npos)
        {
            out.push_back(Line{start, end - start, whole});
            return;
        }
        out.push_back(Line{start, cut - start, width_of(font, text, start, cut - start)});
        start = cut;
        // Spaces at the break belong to neither line. If only spaces were left, no empty line is
        // added for them.
        while (start < end && text[start] == ' ')
            ++start;
        if (start == end)
            return;
    }
}

// Changes text in single-line mode, so the caller must paint from the string passed in here.
// word_break has no effect in that mode.
std::vector<Line> layout(cairo_scaled_font_t* font, std::string& text, uint32_t flags, double room)
{
    std::vector<Line> lines;
    if (flags & dt::single_line)
    {
        for (char& c : text)
            if (c == '\n' || c == '\r')
                c = ' ';
        lines.push_back(Line{0, text.size(), width_of(font, text, 0, text.size())});
        return lines;
    }
    size_t start = 0;
    // The equality matters: empty text still gives one empty line, and "a\n" gives two, the second
    // empty.
    while (start <= text.size())
    {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (flags & dt::word_break)
            break_line(font, text, start, end, room, lines);
        else
            lines.push_back(Line{start, end - start, width_of(font, text, start, end - start)});
        if (end == text.size())
            break;
        // A carriage return followed by a line feed ends one line; either alone also ends one.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace

// Returns the height of all lines in pixels, or 0 when the DC or a usable font is missing. The
// area is changed only with calc_rect.
int draw_text(DcId dc, std::string_view raw, Rect& area, uint32_t flags)
{
    std::lock_guard lock(detail::gdi_mutex());
    detail::DcRecord* d = detail::dc_record(dc);
    if (!d)
        return 0;
    detail::FontRecord* font = detail::font_record(d->state.font);
    if (!font)
        font = detail::font_record(stock_gui_font());
    if (!font)
        return 0;
    const TextMetrics m = detail::metrics_of(*font);
    cairo_scaled_font_t* scaled = detail::scaled_font(*font);
    Prepared p = prepare(raw, flags);
    const std::vector<Line> lines = layout(scaled, p.text, flags, double(area.right - area.left));
    const int height = int(lines.size()) * m.height;
    if (flags & dt::calc_rect)
    {
        double widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, l.width);
        // Rounded up so that the last pixel column is not lost: a width of 12.3 needs 13. With
        // word_break the incoming width has already decided the line breaks, so the caller must
        // set it beforehand.
        area.right = area.left + int(std::ceil(widest));
        area.bottom = area.top + height;
        // Both ways out of the function release the scaled font.
        cairo_scaled_font_destroy(scaled);
        return height;
    }
    int top = area.top;
    if (flags & dt::single_line)
    {
        if (flags & dt::vcentre)
            top = area.top + (area.bottom - area.top - m.height) / 2;
        else if (flags & dt::bottom)
            top = area.bottom - m.height;
    }
    const detail::DcState& state = d->state;
    const uint32_t text = state.text_color, back = state.back_color;
    const bool opaque = state.back_mode == back_mode::opaque;
    const bool underline_all = font->request.underline, strike = font->request.strike;
    detail::with_context(
        dc,
        [&](cairo_t* cr)
        {
            if (!(flags & dt::no_clip))
            {
                cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
                cairo_clip(cr);
            }
            cairo_set_scaled_font(cr, scaled);
            auto set_color = [cr](uint32_t c)
            {
                // Red is in the lowest byte, so 0x0000FF is pure red.
                cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                     ((c >> 16) & 0xFF) / 255.0);
            };
            int y = top;
            for (const Line& l : lines)
            {
                double x = area.left;
                if (flags & dt::centre)
                    x = area.left + (area.right - area.left - l.width) / 2;
                else if (flags & dt::right)
                    x = area.right - l.width;
                // Starts the line on a whole pixel, since centring and right alignment can give
                // fractions.
                x = std::floor(x);
                // The background goes down before the glyphs and covers only the line's own width,
                // not the whole area.
                if (opaque)
                {
                    set_color(back);
                    cairo_rectangle(cr, x, y, std::ceil(l.width), m.height);
                    cairo_fill(cr);
                }
                set_color(text);
                const std::string part = p.text.substr(l.start, l.length);
                // Cairo places text by its baseline, which lies the ascent below the top of the
                // line.
                cairo_move_to(cr, x, y + m.ascent);
                cairo_show_text(cr, part.c_str());
                auto rule = [&](double from, double to, double at)
                {
                    cairo_rectangle(cr, from, at, to - from, 1);
                    cairo_fill(cr);
                };
                if (underline_all)
                    rule(x, x + l.width, y + m.ascent + 1);
                if (strike)
                    rule(x, x + l.width, y + m.ascent - m.ascent / 3);
                // The marks count from the start of the whole text, so each line picks those
                // inside its own range. The width of the text before the mark gives the rule's
                // left end.
                for (size_t u : p.underlined)
                    if (u >= l.start && u < l.start + l.length)
                    {
                        const double from = x + width_of(scaled, p.text, l.start, u - l.start);
                        const double to = from + width_of(scaled, p.text, u, char_length(p.text, u));
                        rule(from, to, y + m.ascent + 1);
                    }
                y += m.height;
            }
        });
    cairo_scaled_font_destroy(scaled);
    return height;
}

} // namespace ws
