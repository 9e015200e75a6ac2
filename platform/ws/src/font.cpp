/*
 * Turns font requests into cairo faces and reports their size, family and metrics. create_font
 * merely stores the request; resolve_font does the costly fontconfig match when the font is first
 * needed, and font_face, font_pixel_size, font_family and text_metrics reach it through
 * font_record. The em size it settles on feeds scaled_font, which metrics_of measures once and
 * caches in the record. These calls hold gdi_mutex, which is recursive, so resolve_font can lock
 * it again inside them.
 */
#include "gdi_state.h"
#include "ws/text.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Fonts: fontconfig matches turned into cairo FreeType faces, metrics and
// the process's private font files.
namespace ws
{
namespace detail
{
namespace
{

// The em in pixels when the request gives no height.
constexpr double kDefaultEm = 12;
// Sideways shift per unit of height: at an em of 20, a point one em above the baseline moves 4
// pixels.
constexpr double kObliqueShear = 0.2;

// Lists the files handed to fontconfig, so that the set can be built again after one is removed.
std::vector<std::string>& private_files()
{
    static auto* instance = new std::vector<std::string>;
    return *instance;
}

// True if the matched style is missing or names no slant, in which case the slant has to be drawn
// by shearing.
bool synthesised_italic(FcPattern* match)
{
    FcChar8* style = nullptr;
    if (FcPatternGetString(match, FC_STYLE, 0, &style) != FcResultMatch || !style)
        return true;
    const std::string s(reinterpret_cast<const char*>(style));
    return s.find("Italic") == std::string::npos && s.find("Oblique") == std::string::npos;
}

// The font's face at one pixel per em.
cairo_scaled_font_t* unit_font(const FontRecord& font)
{
    cairo_matrix_t size, ctm;
    cairo_matrix_init_scale(&size, 1, 1);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = font_options(font.request);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(font.face, &size, &ctm, options);
    cairo_font_options_destroy(options);
    return scaled;
}

} // namespace

FontRecord::~FontRecord()
{
    // The face is null if the font was never resolved.
    if (face)
        cairo_font_face_destroy(face);
}

// The caller must destroy the returned options.
cairo_font_options_t* font_options(const FontSpec& request)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options,
                                     request.quality == 3 ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // With metric hinting, cairo would round extents to whole pixels. That would spoil unit_font,
    // whose values are close to 1.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    return options;
}

bool resolve_font(FontRecord& font)
{
    // A face marks the font as resolved. A failed match leaves it null, so the next call tries
    // again.
    if (font.face)
        return true;
    std::lock_guard lock(gdi_mutex());
    FcPattern* pattern = FcPatternCreate();
    const char* face = font.request.face[0] ? font.request.face : "sans-serif";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    // A weight of zero or less means 400; others are capped at 1000. The call below converts this
    // scale to fontconfig's own.
    const int weight = font.request.weight > 0 ? std::clamp(font.request.weight, 1, 1000) : 400;
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig needs both substitutions done on the pattern before it can match properly.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* family = nullptr;
    // The string belongs to the match, so it is copied before the match is destroyed; the style
    // check below needs the match as well.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
        font.family = reinterpret_cast<const char*>(family);
    cairo_font_face_t* made = cairo_ft_font_face_create_for_pattern(match);
    // cairo drops both the face's synthesis flags and the match's matrix
    // when it resolves a pattern face: the slant goes into the size matrix.
    font.oblique = font.request.italic && synthesised_italic(match);
    FcPatternDestroy(match);
    // On failure cairo returns a face in an error state and not null, hence the status test.
    if (cairo_font_face_status(made) != CAIRO_STATUS_SUCCESS)
    {
        cairo_font_face_destroy(made);
        return false;
    }
    // Must be set before unit_font runs, which builds on font.face.
    font.face = made;
    font.em = kDefaultEm;
    // A negative height gives the em directly: -12 means 12. A positive one is the full line
    // height, ascent plus descent: 24 with unit extents of 0.9 and 0.3 gives 24 / 1.2 = 20.
    if (font.request.height < 0)
        font.em = -double(font.request.height);
    else if (font.request.height > 0)
    {
        cairo_scaled_font_t* unit = unit_font(font);
        cairo_font_extents_t e;
        cairo_scaled_font_extents(unit, &e);
        cairo_scaled_font_destroy(unit);
        // A face without usable extents keeps the default em, which also avoids dividing by zero.
        if (e.ascent + e.descent > 0)
            font.em = font.request.height / (e.ascent + e.descent);
    }
    return true;
}

// Null means a wrong handle or a font that cannot be resolved. The record belongs to the table, so
// the pointer holds only until the object is deleted; callers here keep gdi_mutex while using it.
FontRecord* font_record(GdiId font)
{
    GdiObject* o = object(font, GdiKind::font);
    if (!o || !resolve_font(*o->font))
        return nullptr;
    return o->font.get();
}

cairo_scaled_font_t* scaled_font(const FontRecord& font)
{
    cairo_matrix_t size, ctm;
    // In cairo y grows downwards, so the negative shear moves points above the baseline to the
    // right. With an em of 10 the term is -2, and a point at y = -1 moves by +2.
    cairo_matrix_init(&size, font.em, 0, font.oblique ? -kObliqueShear * font.em : 0, font.em, 0, 0);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = font_options(font.request);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(font.face, &size, &ctm, options);
    cairo_font_options_destroy(options);
    return scaled;
}

TextMetrics metrics_of(const FontRecord& font)
{
    if (font.metrics)
        return *font.metrics;
    cairo_scaled_font_t* scaled = scaled_font(font);
    cairo_font_extents_t e;
    cairo_scaled_font_extents(scaled, &e);
    TextMetrics m;
    m.height = int(std::lround(e.ascent + e.descent));
    m.ascent = int(std::lround(e.ascent));
    // Taken as a difference so that ascent and descent add up to the height. Ascent 10.4 and
    // descent 2.4 give 13, 10 and 3, where rounding the descent by itself would give 2.
    m.descent = m.height - m.ascent;
    m.internal_leading = m.height - int(std::lround(font.em));
    m.max_char_width = int(std::ceil(e.max_x_advance));
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    cairo_text_extents_t t;
    cairo_scaled_font_text_extents(scaled, kLetters, &t);
    // The mean advance of the 52 letters in kLetters.
    m.avg_char_width = int(std::lround(t.x_advance / 52));
    cairo_scaled_font_destroy(scaled);
    font.metrics = m;
    return m;
}

void reset_private_fonts()
{
    std::lock_guard lock(gdi_mutex());
    // Without private files there is nothing to clear, so fontconfig is left alone.
    if (private_files().empty())
        return;
    private_files().clear();
    FcConfigAppFontClear(nullptr);
}

} // namespace detail

using detail::GdiObject;

GdiId create_font(const FontSpec& request)
{
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiKind::font;
    o->font = std::make_unique<detail::FontRecord>();
    o->font->request = request;
    // Ends a name that fills the whole array, since it is later passed on as a C string.
    o->font->request.face[31] = '\0';
    return detail::add_object(std::move(o));
}

bool font_spec(GdiId font, FontSpec& out)
{
    std::lock_guard lock(detail::gdi_mutex());
    GdiObject* o = detail::object(font, GdiKind::font);
    if (!o)
        return false;
    out = o->font->request;
    return true;
}

GdiId stock_gui_font()
{
    return detail::stock().gui_font;
}

FontSpec message_font_spec()
{
    FontSpec request;
    // Negative, so this is an em of 12 pixels and not a line height.
    request.height = -12;
    std::strcpy(request.face, "DejaVu Sans");
    return request;
}

cairo_font_face_t* font_face(GdiId font)
{
    std::lock_guard lock(detail::gdi_mutex());
    detail::FontRecord* f = detail::font_record(font);
    // Hands out an additional reference, which the caller must release; the face then outlives the
    // deletion of the font object.
    return f ? cairo_font_face_reference(f->face) : nullptr;
}

double font_pixel_size(GdiId font)
{
    std::lock_guard lock(detail::gdi_mutex());
    detail::FontRecord* f = detail::font_record(font);
    return f ? f->em : 0;
}

std::string font_family(GdiId font)
{
    std::lock_guard lock(detail::gdi_mutex());
    detail::FontRecord* f = detail::font_record(font);
    return f ? f->family : std::string();
}

bool text_metrics(DcId dc, TextMetrics& out)
{
    std::lock_guard lock(detail::gdi_mutex());
    detail::DcRecord* d = detail::dc_record(dc);
    detail::FontRecord* f = d ? detail::font_record(d->state.font) : nullptr;
    // A valid device context whose font is gone or cannot be resolved is measured with the stock
    // font; an invalid one fails.
    if (!f)
        f = d ? detail::font_record(stock_gui_font()) : nullptr;
    if (!f)
        return false;
    out = detail::metrics_of(*f);
    return true;
}

int add_private_font(const std::string& path)
{
    std::lock_guard lock(detail::gdi_mutex());
    int count = 0;
    // The query shows whether the file can be read as a font, and counts its faces for the result.
    FcPattern* probe = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!probe)
        return 0;
    FcPatternDestroy(probe);
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())))
        return 0;
    // Recorded only once fontconfig has accepted the file. A path added twice is listed twice and
    // needs two removals.
    detail::private_files().push_back(path);
    return std::max(count, 1);
}

bool remove_private_font(const std::string& path)
{
    std::lock_guard lock(detail::gdi_mutex());
    auto& files = detail::private_files();
    const auto at = std::find(files.begin(), files.end(), path);
    if (at == files.end())
        return false;
    files.erase(at);
    // fontconfig cannot drop one file: rebuild the set from those left.
    FcConfigAppFontClear(nullptr);
    for (const std::string& f : files)
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(f.c_str()));
    return true;
}

} // namespace ws
