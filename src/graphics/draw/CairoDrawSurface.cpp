/*
 * Draws through one cairo context behind several drawing interfaces. The surface, its path facet
 * and its source selector each hold a counted reference to the same cairo_t, so a path built in
 * the facet is the one that fill, stroke and clip act on, and a source set in the selector is the
 * one that paint uses. Cairo has no slot for a current mask, so the surface stores that itself and
 * hands it over in PaintWithMask. Text is first looked up among shared runs and falls back to
 * plain cairo calls. The free functions at the end create surfaces and read the untyped pointers
 * of GetInterface back into types.
 */
#include "graphics/draw/CairoDrawSurface.h"

#include "graphics/draw/CCairoTextRuns.h"
#include "graphics/draw/CairoBitmapSurface.h"
#include "graphics/draw/CairoLibrary.h"
#include "graphics/draw/CairoPattern.h"
#include "graphics/draw/IBitmap.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace Morvo::Graphics
{

namespace
{

// Takes over the creation reference of a new pattern; null on failure.
template <typename T>
T* WrapPattern(CairoDrawSurface& surface, cairo_pattern_t* pattern)
{
    // BitmapPattern gives null when the bitmap yields no cairo surface.
    if (!pattern)
        return nullptr;
    T* result = nullptr;
    // Cairo reports a failed creation through the pattern's status, not through a null pointer.
    if (cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS)
        result = new T(surface, pattern);
    // The wrapper's constructor took a reference of its own, so the count goes 1, 2, 1; on failure
    // this drops the only one.
    cairo_pattern_destroy(pattern);
    return result;
}

// A pattern matrix maps user space to bitmap pixels. With x = 10 and no negation, user column 0
// reads bitmap column 10; negated, user column 10 reads bitmap column 0. The caller owns the
// result.
cairo_pattern_t* BitmapPattern(const IBitmap& bitmap, double x, double y, bool negate)
{
    cairo_surface_t* surface = CairoSurfaceForBitmap(bitmap);
    if (!surface)
        return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // The pattern keeps its own reference to the surface.
    cairo_surface_destroy(surface);
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, negate ? -x : x, negate ? -y : y);
    cairo_pattern_set_matrix(pattern, &matrix);
    return pattern;
}

// cairo_text_extents, from the shared runs when the text was measured
// before in the same font at the same pen position.
void TextExtents(cairo_t* context, const char* text, cairo_text_extents_t& extents)
{
    // Empty text and a context already in error skip the lookup and go straight to cairo.
    if (*text && cairo_status(context) == CAIRO_STATUS_SUCCESS)
    {
        double x = 0, y = 0;
        cairo_get_current_point(context, &x, &y);
        CCairoTextRuns& runs = CCairoTextRuns::Shared();
        const auto lock = runs.Lock();
        if (runs.FindExtents(cairo_get_scaled_font(context), text, x, y, extents))
            return;
    }
    cairo_text_extents(context, text, &extents);
}

// cairo_show_text, through the shared runs where the target takes plain
// glyphs (it keeps no text of its own, as a PDF does).
void ShowText(cairo_t* context, const char* text)
{
    // An empty string or a failed context also takes the plain call at the end.
    if (*text && cairo_status(context) == CAIRO_STATUS_SUCCESS &&
        !cairo_surface_has_show_text_glyphs(cairo_get_target(context)))
    {
        double x = 0, y = 0;
        cairo_get_current_point(context, &x, &y);
        CCairoTextRuns& runs = CCairoTextRuns::Shared();
        // Held until the glyphs are drawn, because run points into the shared store.
        const auto lock = runs.Lock();
        if (const CCairoTextRuns::SRun* run = runs.Find(cairo_get_scaled_font(context), text, x, y))
        {
            cairo_show_glyphs(context, run->glyphs.data(), int(run->glyphs.size()));
            // cairo_show_glyphs leaves the current point alone while cairo_show_text advances it.
            // Without this move, a second WriteText would print over the first.
            cairo_move_to(context, run->endX, run->endY);
            return;
        }
    }
    cairo_show_text(context, text);
}

// 3.0 and -2.0 pass, 2.5 does not; NaN fails because it compares unequal to itself.
bool IsWhole(double value)
{
    return value == std::trunc(value);
}

// Whether a plain paint of a source set now at (x, y) lands pixel on pixel
// in pixel-aligned clip boxes of an image: there an opaque source painted
// over or copied gives the same pixels, so cairo may copy its rows.
bool PaintsPixelOnPixel(cairo_t* context, double x, double y)
{
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS || !IsWhole(x) || !IsWhole(y))
        return false;
    const cairo_operator_t op = cairo_get_operator(context);
    if (op != CAIRO_OPERATOR_OVER && op != CAIRO_OPERATOR_SOURCE)
        return false;
    // Inside PushGroup the drawing lands on the group's surface, which can have another type and
    // offset than the context's base target.
    cairo_surface_t* target = cairo_get_group_target(context);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return false;
    // These starting values fail the test below, so the answer is true only if cairo really
    // reports scale 1 and whole offsets.
    double scaleX = 0, scaleY = 0, offsetX = 0.5, offsetY = 0.5;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (scaleX != 1 || scaleY != 1 || !IsWhole(offsetX) || !IsWhole(offsetY))
        return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    // The scale must be exactly 1 with no rotation or skew. A translation of (5, 3) passes, one of
    // (5.5, 3) would blend neighbouring pixels and fails.
    if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0 || !IsWhole(matrix.x0) ||
        !IsWhole(matrix.y0))
        return false;
    // Only a clip made of whole-pixel boxes lists as rectangles; a path clip
    // would blend through a coverage mask.
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(context);
    // Only the status matters here; the rectangles themselves are not read.
    const bool boxes = clip->status == CAIRO_STATUS_SUCCESS;
    cairo_rectangle_list_destroy(clip);
    return boxes;
}

} // namespace

// ---- path

CairoPath::CairoPath(cairo_t* context) : m_context(cairo_reference(context)) {}
CairoPath::~CairoPath()
{
    cairo_destroy(m_context);
}
void CairoPath::MoveTo(double x, double y)
{
    cairo_move_to(m_context, x, y);
}
void CairoPath::LineTo(double x, double y)
{
    cairo_line_to(m_context, x, y);
}
void CairoPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    cairo_curve_to(m_context, x1, y1, x2, y2, x3, y3);
}
// Angles are in radians, unlike the degrees of Rotate. If there is a current point, cairo joins it
// to the start of the arc with a line; NewSubPath beforehand avoids that.
void CairoPath::Arc(double xc, double yc, double radius, double angle1, double angle2)
{
    cairo_arc(m_context, xc, yc, radius, angle1, angle2);
}
// Runs towards decreasing angles: from 0 to pi/2 it covers the other three quarters of the circle.
void CairoPath::ArcNegative(double xc, double yc, double radius, double angle1, double angle2)
{
    cairo_arc_negative(m_context, xc, yc, radius, angle1, angle2);
}
void CairoPath::Rectangle(double x, double y, double width, double height)
{
    cairo_rectangle(m_context, x, y, width, height);
}
// The relative calls need a current point. Without one cairo puts the context into an error state
// that sticks, and later drawing does nothing.
void CairoPath::RelMoveTo(double dx, double dy)
{
    cairo_rel_move_to(m_context, dx, dy);
}
void CairoPath::RelLineTo(double dx, double dy)
{
    cairo_rel_line_to(m_context, dx, dy);
}
void CairoPath::RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3)
{
    cairo_rel_curve_to(m_context, dx1, dy1, dx2, dy2, dx3, dy3);
}
// Adds the glyph outlines to the path; nothing shows until the path is filled or stroked.
void CairoPath::Text(const char* text)
{
    cairo_text_path(m_context, text ? text : "");
}
void CairoPath::NewSubPath()
{
    cairo_new_sub_path(m_context);
}
void CairoPath::Close()
{
    cairo_close_path(m_context);
}
// Needed between shapes, since FillPath, StrokePath and ClipWithPath all keep the path.
void CairoPath::Clear()
{
    cairo_new_path(m_context);
}
// Measures the bare path in user space, without line width or clip; an empty path gives four
// zeros.
void CairoPath::GetExtents(double& x1, double& y1, double& x2, double& y2)
{
    cairo_path_extents(m_context, &x1, &y1, &x2, &y2);
}

// ---- selectors

void CairoDrawSurface::CairoMaskPatternSelector::SetRGB(double r, double g, double b)
{
    // A mask works by its alpha alone, and an RGB pattern has alpha 1, so this mask lets the whole
    // source through.
    cairo_pattern_t* pattern = cairo_pattern_create_rgb(r, g, b);
    m_surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}
void CairoDrawSurface::CairoMaskPatternSelector::SetRGBA(double r, double g, double b, double a)
{
    // With a = 0.5 the source is painted at half strength, whatever r, g and b are.
    cairo_pattern_t* pattern = cairo_pattern_create_rgba(r, g, b, a);
    m_surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}
void CairoDrawSurface::CairoMaskPatternSelector::SetBitmap(const IBitmap& bitmap, double x, double y,
                                                           PatternExtend extend, PatternFilter filter)
{
    // Not negated, so (x, y) is the bitmap pixel shown at the user origin, as in the source
    // selector. If the bitmap gives no pattern, the earlier mask stays.
    cairo_pattern_t* pattern = BitmapPattern(bitmap, x, y, false);
    if (!pattern)
        return;
    // The enums are cast straight across, so their values have to match cairo's.
    cairo_pattern_set_filter(pattern, static_cast<cairo_filter_t>(filter));
    cairo_pattern_set_extend(pattern, static_cast<cairo_extend_t>(extend));
    m_surface.SetMaskPattern(pattern);
    cairo_pattern_destroy(pattern);
}

CairoDrawSurface::CairoSourcePatternSelector::CairoSourcePatternSelector(cairo_t* context)
    : m_context(cairo_reference(context))
{
}
CairoDrawSurface::CairoSourcePatternSelector::~CairoSourcePatternSelector()
{
    cairo_destroy(m_context);
}
void CairoDrawSurface::CairoSourcePatternSelector::SetRGB(double r, double g, double b)
{
    cairo_set_source_rgb(m_context, r, g, b);
}
void CairoDrawSurface::CairoSourcePatternSelector::SetRGBA(double r, double g, double b, double a)
{
    cairo_set_source_rgba(m_context, r, g, b, a);
}
void CairoDrawSurface::CairoSourcePatternSelector::SetBitmap(const IBitmap& bitmap, double x, double y,
                                                             PatternExtend extend, PatternFilter filter)
{
    cairo_surface_t* surface = CairoSurfaceForBitmap(bitmap);
    if (!surface)
        return;
    // Placing the bitmap's corner at (-x, -y) brings its pixel (x, y) to the user origin: x = 16
    // shows column 16 at user column 0.
    cairo_set_source_surface(m_context, surface, -x, -y);
    cairo_surface_destroy(surface);
    // cairo_set_source_surface makes a fresh pattern, so filter and extend must be set after it.
    // The pointer is borrowed from the context and not destroyed here.
    cairo_pattern_t* source = cairo_get_source(m_context);
    cairo_pattern_set_filter(source, static_cast<cairo_filter_t>(filter));
    cairo_pattern_set_extend(source, static_cast<cairo_extend_t>(extend));
}

// True means that the opaque view became the source. The pixel test reflects the state at this
// moment, so transform, operator, clip and target should not change between this call and the
// paint.
bool CairoDrawSurface::CairoSourcePatternSelector::SetOpaqueBitmap(const IBitmap& bitmap, double x, double y,
                                                                   PatternExtend extend, PatternFilter filter)
{
    cairo_surface_t* surface =
        PaintsPixelOnPixel(m_context, x, y) ? CairoOpaqueSurfaceForBitmap(bitmap) : nullptr;
    if (!surface)
    {
        // The alpha-aware route still sets the source, so a false result does not mean that
        // nothing was selected.
        SetBitmap(bitmap, x, y, extend, filter);
        return false;
    }
    cairo_set_source_surface(m_context, surface, -x, -y);
    cairo_surface_destroy(surface);
    cairo_pattern_t* source = cairo_get_source(m_context);
    cairo_pattern_set_filter(source, static_cast<cairo_filter_t>(filter));
    cairo_pattern_set_extend(source, static_cast<cairo_extend_t>(extend));
    return true;
}

// ---- surface

CairoDrawSurface::CairoDrawSurface(cairo_t* context)
    : m_context(cairo_reference(context)), m_path(context), m_maskSelector(*this), m_sourceSelector(context)
{
}

CairoDrawSurface::~CairoDrawSurface()
{
    // Does nothing if a derived class has already released the context.
    ReleaseContext();
    if (m_mask)
        cairo_pattern_destroy(m_mask);
    // Goes here, while the facets still keep the context and with it the target surface alive.
    m_targetBitmap.reset();
    // The selector's and the path's references go with the members.
}

bool CairoDrawSurface::ReleaseContext()
{
    if (!m_holdsContext)
        return false;
    // Cleared first, so a second call returns false and cannot drop the reference twice. m_context
    // keeps its value and stays valid through the facets' references.
    m_holdsContext = false;
    cairo_destroy(m_context);
    return true;
}

// Forwards to the other overload, which may create and store the target bitmap even on a const
// call.
const Runtime::IDynamicObject* CairoDrawSurface::GetInterface(const char* typeId) const
{
    return const_cast<CairoDrawSurface*>(this)->GetInterface(typeId);
}

// Ids are compared by their text, not by address. The pointers returned are not real
// IDynamicObject objects: they must be cast back to their own type before use, and no reference is
// added for the caller.
Runtime::IDynamicObject* CairoDrawSurface::GetInterface(const char* typeId)
{
    if (!typeId)
        return nullptr;
    if (std::strcmp(typeId, CairoContextTypeId) == 0)
        return reinterpret_cast<IDynamicObject*>(m_context);
    if (std::strcmp(typeId, DeviceContextTypeId) == 0)
        return reinterpret_cast<IDynamicObject*>(GetCairoSurfaceDC(cairo_get_target(m_context)));
    if (std::strcmp(typeId, TargetBitmapTypeId) == 0)
    {
        // Made on the first request and owned by the surface, so repeated calls give the same
        // pointer. A null result is tried again next time.
        if (!m_targetBitmap)
            m_targetBitmap.reset(BitmapForCairoSurface(cairo_get_target(m_context)));
        return reinterpret_cast<IDynamicObject*>(m_targetBitmap.get());
    }
    return nullptr;
}

// Passing null clears the mask, after which PaintWithMask paints unmasked.
void CairoDrawSurface::SetMaskPattern(cairo_pattern_t* pattern)
{
    // Referenced before the old one is dropped: if the mask already held is set again, its count
    // goes 1, 2, 1 and never reaches 0.
    if (pattern)
        cairo_pattern_reference(pattern);
    if (m_mask)
        cairo_pattern_destroy(m_mask);
    m_mask = pattern;
}

void CairoDrawSurface::Paint()
{
    cairo_paint(m_context);
}
void CairoDrawSurface::PaintWithAlpha(double alpha)
{
    cairo_paint_with_alpha(m_context, alpha);
}
void CairoDrawSurface::PaintWithMask()
{
    if (m_mask)
        cairo_mask(m_context, m_mask);
    else
        cairo_paint(m_context);
}
// Keeps the path, so the same outline can be filled and then stroked.
void CairoDrawSurface::StrokePath()
{
    cairo_stroke_preserve(m_context);
}
void CairoDrawSurface::FillPath()
{
    cairo_fill_preserve(m_context);
}
// Narrows the current clip to its overlap with the path; RestoreState brings back the wider one.
void CairoDrawSurface::ClipWithPath()
{
    cairo_clip_preserve(m_context);
}
void CairoDrawSurface::WriteText(const char* text)
{
    // No target here is of cairo's win32 kinds (7, 12); kept for them.
    cairo_surface_t* target = cairo_get_target(m_context);
    const cairo_surface_type_t type = cairo_surface_get_type(target);
    if (type == CAIRO_SURFACE_TYPE_WIN32 || type == CAIRO_SURFACE_TYPE_WIN32_PRINTING)
        cairo_surface_flush(target);
    ShowText(m_context, text ? text : "");
}
// Saves cairo's state only. The mask lives in m_mask and is not brought back by RestoreState.
void CairoDrawSurface::SaveState()
{
    cairo_save(m_context);
}
// Each call needs an earlier SaveState; an unmatched one puts the context into an error state.
void CairoDrawSurface::RestoreState()
{
    cairo_restore(m_context);
}
// Also saves the state, and PopGroup restores it, so settings changed inside the group do not
// outlast it.
void CairoDrawSurface::PushGroup()
{
    cairo_push_group(m_context);
}
// Gives what was drawn since PushGroup as a new pattern that is not kept here, or null if the pop
// failed.
IDrawPattern* CairoDrawSurface::PopGroup()
{
    return WrapPattern<CairoPattern>(*this, cairo_pop_group(m_context));
}
void CairoDrawSurface::ShowPage()
{
    cairo_show_page(m_context);
}
// Belongs before other code touches the target's pixels directly; MarkDirty belongs after it has
// written them.
void CairoDrawSurface::Flush()
{
    if (cairo_surface_t* target = cairo_get_target(m_context))
        cairo_surface_flush(target);
}
void CairoDrawSurface::MarkDirty()
{
    if (cairo_surface_t* target = cairo_get_target(m_context))
        cairo_surface_mark_dirty(target);
}

// This and the other integer settings are cast unchecked, so callers pass cairo's own enum values.
void CairoDrawSurface::SetAntialias(int antialias)
{
    cairo_set_antialias(m_context, static_cast<cairo_antialias_t>(antialias));
}
void CairoDrawSurface::SetOperator(int op)
{
    cairo_set_operator(m_context, static_cast<cairo_operator_t>(op));
}
void CairoDrawSurface::SetFillRule(int rule)
{
    cairo_set_fill_rule(m_context, static_cast<cairo_fill_rule_t>(rule));
}
void CairoDrawSurface::SetTolerance(double tolerance)
{
    cairo_set_tolerance(m_context, tolerance);
}
void CairoDrawSurface::SetLineWidth(double width)
{
    cairo_set_line_width(m_context, width);
}
void CairoDrawSurface::SetLineCap(int cap)
{
    cairo_set_line_cap(m_context, static_cast<cairo_line_cap_t>(cap));
}
void CairoDrawSurface::SetLineJoin(int join)
{
    cairo_set_line_join(m_context, static_cast<cairo_line_join_t>(join));
}
// A count of 0 turns dashing off, and a single length of 4 means 4 on, 4 off. Negative or all-zero
// lengths put the context into an error state.
void CairoDrawSurface::SetDash(const double* dashes, int count, double offset)
{
    cairo_set_dash(m_context, dashes, count, offset);
}

void CairoDrawSurface::Translate(double x, double y)
{
    cairo_translate(m_context, x, y);
}
void CairoDrawSurface::Scale(double sx, double sy)
{
    cairo_scale(m_context, sx, sy);
}
void CairoDrawSurface::Rotate(double degrees)
{
    // fmod keeps the sign, so the next step lifts negative angles into range: -90 becomes 270, and
    // 450 becomes 90.
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    if (a == 0)
        return;
    // Quarter turns are exact, so bitmaps rotated by them keep their pixels.
    cairo_matrix_t m;
    // At 90, (1, 0) goes to (0, 1), clockwise with y pointing down. Computed sines and cosines
    // would leave tiny remainders instead of 0, and the exact comparisons in IsTranslationOnly and
    // PaintsPixelOnPixel would then fail after turning back.
    if (a == 90)
        cairo_matrix_init(&m, 0, 1, -1, 0, 0, 0);
    else if (a == 180)
        cairo_matrix_init(&m, -1, 0, 0, -1, 0, 0);
    else if (a == 270)
        cairo_matrix_init(&m, 0, -1, 1, 0, 0, 0);
    else
        cairo_matrix_init_rotate(&m, a * 0.005555555555555556 * std::numbers::pi);
    cairo_transform(m_context, &m);
}

// Fractional offsets pass here, unlike in LandsPixelOnPixel.
bool CairoDrawSurface::IsTranslationOnly()
{
    cairo_matrix_t matrix;
    cairo_get_matrix(m_context, &matrix);
    return matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0;
}

// Asks for a source at the origin, so the answer depends only on context, target, operator,
// transform and clip.
bool CairoDrawSurface::LandsPixelOnPixel()
{
    return PaintsPixelOnPixel(m_context, 0, 0);
}

// Turns cairo's two corners into origin and size: (10, 20) to (110, 70) gives 100 by 50, in user
// space.
void CairoDrawSurface::GetClipExtents(double& x, double& y, double& width, double& height)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(m_context, &x1, &y1, &x2, &y2);
    x = x1;
    y = y1;
    width = x2 - x1;
    height = y2 - y1;
}
bool CairoDrawSurface::IsInClip(double x, double y)
{
    return cairo_in_clip(m_context, x, y) != 0;
}

void CairoDrawSurface::GetTextExtents(const char* text, int mode, double& x, double& y, double& width,
                                      double& height)
{
    cairo_text_extents_t e;
    TextExtents(m_context, text ? text : "", e);
    // Ink that starts left of the pen widens the box: a bearing of -2 with an advance of 30 gives
    // x = -2 and width 32. A bearing of 3 gives x = 0 and width 30.
    const double overhang = e.x_bearing < 0 ? -e.x_bearing : 0;
    x = e.x_bearing < 0 ? e.x_bearing : 0;
    width = e.x_advance + overhang;
    y = e.y_bearing;
    height = e.height;
    // Mode 1 replaces the ink height by the font's line height, so it no longer depends on the
    // text: ascent 12 and descent 4 give y = -12 and height 16.
    if (mode == 1)
    {
        cairo_font_extents_t font;
        cairo_scaled_font_extents(cairo_get_scaled_font(m_context), &font);
        y = -font.ascent;
        height = font.ascent + font.descent;
    }
}
// Goes through the virtual GetFont, so a derived class that hands out another font facet also
// decides the size.
void CairoDrawSurface::GetTextSize(const char* text, int mode, double& width, double& height)
{
    double x = 0, y = 0;
    GetFont()->GetTextExtents(text, mode, x, y, width, height);
}
void CairoDrawSurface::SelectFontFace(const char* family, FontSlant slant, FontWeight weight)
{
    cairo_select_font_face(m_context, family ? family : "", static_cast<cairo_font_slant_t>(slant),
                           static_cast<cairo_font_weight_t>(weight));
}
void CairoDrawSurface::SetFontSize(double size)
{
    cairo_set_font_size(m_context, size);
}

// The New functions return wrappers made with new; the current source stays as it is until
// SelectAsSource.
IDrawPattern* CairoDrawSurface::NewRGB(double r, double g, double b)
{
    return WrapPattern<CairoPattern>(*this, cairo_pattern_create_rgb(r, g, b));
}
IDrawPattern* CairoDrawSurface::NewRGBA(double r, double g, double b, double a)
{
    return WrapPattern<CairoPattern>(*this, cairo_pattern_create_rgba(r, g, b, a));
}
// Negated, so here (x, y) is where the bitmap's corner lands, the opposite sense to SetBitmap of
// the selectors.
IDrawPattern* CairoDrawSurface::NewBitmapPattern(const IBitmap& bitmap, double x, double y)
{
    return WrapPattern<CairoPattern>(*this, BitmapPattern(bitmap, x, y, true));
}
// Starts without colour stops and paints nothing until some are added.
IGradientDrawPattern* CairoDrawSurface::NewLinearGradient(double x0, double y0, double x1, double y1)
{
    return WrapPattern<CairoGradientPattern>(*this, cairo_pattern_create_linear(x0, y0, x1, y1));
}
IGradientDrawPattern* CairoDrawSurface::NewRadialGradient(double cx0, double cy0, double radius0, double cx1,
                                                          double cy1, double radius1)
{
    return WrapPattern<CairoGradientPattern>(
        *this, cairo_pattern_create_radial(cx0, cy0, radius0, cx1, cy1, radius1));
}

// ---- helpers

cairo_t* CairoContextOf(Runtime::IDynamicObject* object)
{
    // Borrowed: a caller that needs the context beyond the object's life must take its own
    // reference.
    return object ? reinterpret_cast<cairo_t*>(object->GetInterface(CairoContextTypeId)) : nullptr;
}

IBitmap* TargetBitmapOf(Runtime::IDynamicObject* object)
{
    return object ? reinterpret_cast<IBitmap*>(object->GetInterface(TargetBitmapTypeId)) : nullptr;
}

void* DeviceContextOf(const Runtime::IDynamicObject* object)
{
    return object ? const_cast<Runtime::IDynamicObject*>(object->GetInterface(DeviceContextTypeId)) : nullptr;
}

IDrawSurface* NewCairoDrawSurface(cairo_surface_t* surface)
{
    EnsureCairoLibrary();
    if (!surface)
        return nullptr;
    // cairo_create reports failure through the status of the context, not through null.
    cairo_t* context = cairo_create(surface);
    IDrawSurface* result = nullptr;
    if (cairo_status(context) == CAIRO_STATUS_SUCCESS)
        result = new CairoDrawSurface(context);
    // The new surface, its path and its source selector hold one reference each, so the count
    // falls from 4 to 3; on failure this frees the context.
    cairo_destroy(context);
    return result;
}

} // namespace Morvo::Graphics
