/*
 * Wraps a counted cairo pattern that can be selected as source or mask of the surface it was made
 * for.
 */
#include "graphics/draw/CairoPattern.h"

#include "graphics/draw/CairoDrawSurface.h"

namespace Morvo::Graphics
{

CairoPattern::CairoPattern(CairoDrawSurface& surface, cairo_pattern_t* pattern)
    : m_surface(surface), m_pattern(cairo_pattern_reference(pattern))
{
}

CairoPattern::~CairoPattern()
{
    cairo_pattern_destroy(m_pattern);
}

void CairoPattern::SelectAsSource()
{
    // The context shares this pattern instead of copying it, so a later SetExtend, SetFilter or
    // colour stop also affects a source already selected.
    cairo_set_source(m_surface.GetContext(), m_pattern);
}

void CairoPattern::SelectAsMask()
{
    // The surface takes its own reference, so the mask outlasts this wrapper.
    m_surface.SetMaskPattern(m_pattern);
}

void CairoPattern::SetExtend(PatternExtend extend)
{
    cairo_pattern_set_extend(m_pattern, static_cast<cairo_extend_t>(extend));
}

void CairoPattern::SetFilter(PatternFilter filter)
{
    cairo_pattern_set_filter(m_pattern, static_cast<cairo_filter_t>(filter));
}

void CairoGradientPattern::AddColorStopRGB(double offset, double r, double g, double b)
{
    cairo_pattern_add_color_stop_rgb(GetPattern(), offset, r, g, b);
}

void CairoGradientPattern::AddColorStopRGBA(double offset, double r, double g, double b, double a)
{
    cairo_pattern_add_color_stop_rgba(GetPattern(), offset, r, g, b, a);
}

} // namespace Morvo::Graphics
