#pragma once

#include "graphics/draw/IDrawSurface.h"

#include <cairo.h>

#include <memory>

namespace Morvo::Graphics
{

class IFontDescription;

// The path facet: one further reference to the surface's context.
class CairoPath final : public IDrawPath
{
public:
    explicit CairoPath(cairo_t* context);
    ~CairoPath() override;
    CairoPath(const CairoPath&) = delete;
    CairoPath& operator=(const CairoPath&) = delete;

    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void Arc(double xc, double yc, double radius, double angle1, double angle2) override;
    void ArcNegative(double xc, double yc, double radius, double angle1, double angle2) override;
    void Rectangle(double x, double y, double width, double height) override;
    void RelMoveTo(double dx, double dy) override;
    void RelLineTo(double dx, double dy) override;
    void RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) override;
    void Text(const char* text) override;
    void NewSubPath() override;
    void Close() override;
    void Clear() override;
    void GetExtents(double& x1, double& y1, double& x2, double& y2) override;

private:
    cairo_t* m_context;
};

// Every operation maps one to one onto cairo. Built over a context its
// creator made; it adds references of its own. Patterns it creates keep a
// plain pointer to it and must go first.
class CairoDrawSurface : public virtual IDrawSurface,
                         public IDrawSettings,
                         public IDrawTransform,
                         public IDrawClipping,
                         public IDrawFont,
                         public IDrawPatternFactory
{
public:
    explicit CairoDrawSurface(cairo_t* context);
    ~CairoDrawSurface() override;
    CairoDrawSurface(const CairoDrawSurface&) = delete;
    CairoDrawSurface& operator=(const CairoDrawSurface&) = delete;

    // IDynamicObject: the context, the target's DC or the target bitmap as
    // untyped pointers (see CairoContextOf and the helpers below).
    const IDynamicObject* GetInterface(const char* typeId) const override;
    IDynamicObject* GetInterface(const char* typeId) override;

    IDrawSettings* GetSettings() override { return this; }
    IDrawPath* GetPath() override { return &m_path; }
    IDrawPatternSelect* GetSource() override { return &m_sourceSelector; }
    IDrawPatternSelect* GetMask() override { return &m_maskSelector; }
    IDrawTransform* GetTransform() override { return this; }
    IDrawClipping* GetClipping() override { return this; }
    IDrawFont* GetFont() override { return this; }
    IDrawPatternFactory* GetPatterns() override { return this; }
    void Paint() override;
    void PaintWithAlpha(double alpha) override;
    void PaintWithMask() override;
    void StrokePath() override;
    void FillPath() override;
    void ClipWithPath() override;
    void WriteText(const char* text) override;
    void SaveState() override;
    void RestoreState() override;
    void PushGroup() override;
    IDrawPattern* PopGroup() override;
    void ShowPage() override;
    void Flush() override;
    void MarkDirty() override;

    void SetAntialias(int antialias) override;
    void SetOperator(int op) override;
    void SetFillRule(int rule) override;
    void SetTolerance(double tolerance) override;
    void SetLineWidth(double width) override;
    void SetLineCap(int cap) override;
    void SetLineJoin(int join) override;
    void SetDash(const double* dashes, int count, double offset) override;

    void Translate(double x, double y) override;
    void Scale(double sx, double sy) override;
    void Rotate(double degrees) override;
    bool IsTranslationOnly() override;
    bool LandsPixelOnPixel() override;

    void GetClipExtents(double& x, double& y, double& width, double& height) override;
    bool IsInClip(double x, double y) override;

    void GetTextExtents(const char* text, int mode, double& x, double& y, double& width,
                        double& height) override;
    void GetTextSize(const char* text, int mode, double& width, double& height) override;
    void SelectFontFace(const char* family, FontSlant slant, FontWeight weight) override;
    void SetFontSize(double size) override;
    void SelectFont(ws::GdiId font) override;
    void SelectFont(const IFont* font) override;

    IDrawPattern* NewRGB(double r, double g, double b) override;
    IDrawPattern* NewRGBA(double r, double g, double b, double a) override;
    IDrawPattern* NewBitmapPattern(const IBitmap& bitmap, double x, double y) override;
    IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) override;
    IGradientDrawPattern* NewRadialGradient(double cx0, double cy0, double radius0, double cx1, double cy1,
                                            double radius1) override;

    cairo_t* GetContext() const { return m_context; }
    // Replaces the mask pattern (a reference of its own is taken).
    void SetMaskPattern(cairo_pattern_t* pattern);

    class CairoMaskPatternSelector final : public IDrawPatternSelect
    {
    public:
        explicit CairoMaskPatternSelector(CairoDrawSurface& surface) : m_surface(surface) {}
        void SetRGB(double r, double g, double b) override;
        void SetRGBA(double r, double g, double b, double a) override;
        void SetBitmap(const IBitmap& bitmap, double x, double y, PatternExtend extend,
                       PatternFilter filter) override;

    private:
        CairoDrawSurface& m_surface;
    };

    class CairoSourcePatternSelector final : public IDrawPatternSelect
    {
    public:
        explicit CairoSourcePatternSelector(cairo_t* context);
        ~CairoSourcePatternSelector() override;
        CairoSourcePatternSelector(const CairoSourcePatternSelector&) = delete;
        CairoSourcePatternSelector& operator=(const CairoSourcePatternSelector&) = delete;
        void SetRGB(double r, double g, double b) override;
        void SetRGBA(double r, double g, double b, double a) override;
        void SetBitmap(const IBitmap& bitmap, double x, double y, PatternExtend extend,
                       PatternFilter filter) override;
        // An RGB24 view of the pixels where a paint lands pixel on pixel
        // (cairo and pixman then copy rows), else SetBitmap.
        bool SetOpaqueBitmap(const IBitmap& bitmap, double x, double y, PatternExtend extend,
                             PatternFilter filter) override;

    private:
        cairo_t* m_context;
    };

protected:
    // Drops the surface's own reference to the context once (the facets
    // keep theirs until the surface goes); afterwards it is only destroyed.
    // False when it was already dropped.
    bool ReleaseContext();
    bool HoldsContext() const { return m_holdsContext; }

private:
    // Quality to antialias, then the native face or the described one.
    void SelectFont(ws::GdiId font, const IFontDescription& description);

    cairo_t* m_context;
    bool m_holdsContext = true;
    CairoPath m_path;
    cairo_pattern_t* m_mask = nullptr;
    std::unique_ptr<IBitmap> m_targetBitmap;
    CairoMaskPatternSelector m_maskSelector;
    CairoSourcePatternSelector m_sourceSelector;
};

// Typed readings of GetInterface; null when the object has none.
cairo_t* CairoContextOf(Runtime::IDynamicObject* object);
IBitmap* TargetBitmapOf(Runtime::IDynamicObject* object);
void* DeviceContextOf(const Runtime::IDynamicObject* object);

// A new draw surface on a new context over the cairo surface (the caller's
// reference to it is kept); null when the context fails.
IDrawSurface* NewCairoDrawSurface(cairo_surface_t* surface);

} // namespace Morvo::Graphics
