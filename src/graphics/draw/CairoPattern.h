#pragma once

#include "graphics/draw/IDrawSurface.h"

#include <cairo.h>

namespace Morvo::Graphics
{

class CairoDrawSurface;

// Holds one reference to its pattern and a plain pointer to the surface
// that made it.
class CairoPattern : public virtual IDrawPattern
{
public:
    // Takes a reference of its own.
    CairoPattern(CairoDrawSurface& surface, cairo_pattern_t* pattern);
    ~CairoPattern() override;
    CairoPattern(const CairoPattern&) = delete;
    CairoPattern& operator=(const CairoPattern&) = delete;

    void SelectAsSource() override;
    void SelectAsMask() override;
    void SetExtend(PatternExtend extend) override;
    void SetFilter(PatternFilter filter) override;

    cairo_pattern_t* GetPattern() const { return m_pattern; }

private:
    CairoDrawSurface& m_surface;
    cairo_pattern_t* m_pattern;
};

class CairoGradientPattern final : public CairoPattern, public IGradientDrawPattern
{
public:
    using CairoPattern::CairoPattern;

    void AddColorStopRGB(double offset, double r, double g, double b) override;
    void AddColorStopRGBA(double offset, double r, double g, double b, double a) override;
};

} // namespace Morvo::Graphics
