#pragma once

#include "core/runtime/IDynamicObject.h"

#include "ws/types.h"

namespace Morvo::Graphics
{

class IBitmap;
class IFont;

// Cairo's own numbering, passed on unchanged.
enum PatternExtend
{
    kExtendNone = 0,
    kExtendRepeat = 1,
    kExtendReflect = 2,
    kExtendPad = 3,
};

enum PatternFilter
{
    kFilterFast = 0,
    kFilterGood = 1,
    kFilterBest = 2,
    kFilterNearest = 3,
    kFilterBilinear = 4,
    kFilterGaussian = 5,
};

enum FontSlant
{
    kFontSlantNormal = 0,
    kFontSlantItalic = 1,
};

enum FontWeight
{
    kFontWeightNormal = 0,
    kFontWeightBold = 1,
};

// Bits per pixel of a new bitmap.
enum EPixelFormat
{
    k8Bits = 8,
    k24Bits = 24,
    k32Bits = 32,
};

// Answered by GetInterface of every cairo draw surface.
inline constexpr const char* CairoContextTypeId = "{EFF15238-B378-4259-BF2A-958202B7F8A2}";
inline constexpr const char* DeviceContextTypeId = "{C2CE2AC1-241E-42EF-8AE6-A24463B7B392}";
inline constexpr const char* TargetBitmapTypeId = "{B7124001-4058-4C35-8760-A88EF7DA49C8}";

// Antialias, operator, fill rule, cap and join in cairo's numbering.
class IDrawSettings
{
public:
    virtual void SetAntialias(int antialias) = 0;
    virtual void SetOperator(int op) = 0;
    virtual void SetFillRule(int rule) = 0;
    virtual void SetTolerance(double tolerance) = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual void SetLineCap(int cap) = 0;
    virtual void SetLineJoin(int join) = 0;
    virtual void SetDash(const double* dashes, int count, double offset) = 0;
    virtual ~IDrawSettings() = default;
};

// Angles in radians.
class IDrawPath
{
public:
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void Arc(double xc, double yc, double radius, double angle1, double angle2) = 0;
    virtual void ArcNegative(double xc, double yc, double radius, double angle1, double angle2) = 0;
    virtual void Rectangle(double x, double y, double width, double height) = 0;
    virtual void RelMoveTo(double dx, double dy) = 0;
    virtual void RelLineTo(double dx, double dy) = 0;
    virtual void RelCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) = 0;
    virtual void Text(const char* text) = 0;
    virtual void NewSubPath() = 0;
    virtual void Close() = 0;
    virtual void Clear() = 0;
    virtual void GetExtents(double& x1, double& y1, double& x2, double& y2) = 0;
    virtual ~IDrawPath() = default;
};

class IDrawPatternSelect
{
public:
    virtual void SetRGB(double r, double g, double b) = 0;
    virtual void SetRGBA(double r, double g, double b, double a) = 0;
    virtual void SetBitmap(const IBitmap& bitmap, double x, double y, PatternExtend extend,
                           PatternFilter filter) = 0;
    // As SetBitmap, for a source the caller checked is opaque wherever its
    // next Paint samples it: a surface may then copy it instead of blending
    // it, where that gives the same pixels. True when it will copy: the
    // paint then lands pixel on pixel, so pieces of the bitmap painted one
    // by one meet without overlap.
    virtual bool SetOpaqueBitmap(const IBitmap& bitmap, double x, double y, PatternExtend extend,
                                 PatternFilter filter)
    {
        SetBitmap(bitmap, x, y, extend, filter);
        return false;
    }
    virtual ~IDrawPatternSelect() = default;
};

// Rotations in degrees.
class IDrawTransform
{
public:
    virtual void Translate(double x, double y) = 0;
    virtual void Scale(double sx, double sy) = 0;
    virtual void Rotate(double degrees) = 0;
    // Whether the transform is a shift alone (a target's own scale aside), so
    // a clip to nested rectangles equals one clip to their intersection.
    // False where a surface cannot tell.
    virtual bool IsTranslationOnly() { return false; }
    // Whether a plain paint of an image at whole user units lands pixel on
    // pixel in a clip of whole-pixel boxes, an opaque pixel replacing what
    // was there. False where a surface cannot tell.
    virtual bool LandsPixelOnPixel() { return false; }
    virtual ~IDrawTransform() = default;
};

class IDrawClipping
{
public:
    virtual void GetClipExtents(double& x, double& y, double& width, double& height) = 0;
    virtual bool IsInClip(double x, double y) = 0;
    virtual ~IDrawClipping() = default;
};

class IDrawFont
{
public:
    // Mode 1 gives every text of one font the same line box (y, height).
    virtual void GetTextExtents(const char* text, int mode, double& x, double& y, double& width,
                                double& height) = 0;
    virtual void GetTextSize(const char* text, int mode, double& width, double& height) = 0;
    virtual void SelectFontFace(const char* family, FontSlant slant, FontWeight weight) = 0;
    virtual void SetFontSize(double size) = 0;
    // A null font goes back to cairo's default face.
    virtual void SelectFont(ws::GdiId font) = 0;
    virtual void SelectFont(const IFont* font) = 0;
    virtual ~IDrawFont() = default;
};

class IDrawPattern
{
public:
    virtual void SelectAsSource() = 0;
    virtual void SelectAsMask() = 0;
    virtual void SetExtend(PatternExtend extend) = 0;
    virtual void SetFilter(PatternFilter filter) = 0;
    virtual ~IDrawPattern() = default;
};

class IGradientDrawPattern : public virtual IDrawPattern
{
public:
    virtual void AddColorStopRGB(double offset, double r, double g, double b) = 0;
    virtual void AddColorStopRGBA(double offset, double r, double g, double b, double a) = 0;
};

// Every result is owned by the caller; null on failure.
class IDrawPatternFactory
{
public:
    virtual IDrawPattern* NewRGB(double r, double g, double b) = 0;
    virtual IDrawPattern* NewRGBA(double r, double g, double b, double a) = 0;
    virtual IDrawPattern* NewBitmapPattern(const IBitmap& bitmap, double x, double y) = 0;
    virtual IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) = 0;
    virtual IGradientDrawPattern* NewRadialGradient(double cx0, double cy0, double radius0, double cx1,
                                                    double cy1, double radius1) = 0;
    virtual ~IDrawPatternFactory() = default;
};

// The facets live inside the surface; callers never delete them.
class IDrawSurface : public virtual Runtime::IDynamicObject
{
public:
    virtual IDrawSettings* GetSettings() = 0;
    virtual IDrawPath* GetPath() = 0;
    virtual IDrawPatternSelect* GetSource() = 0;
    virtual IDrawPatternSelect* GetMask() = 0;
    virtual IDrawTransform* GetTransform() = 0;
    virtual IDrawClipping* GetClipping() = 0;
    virtual IDrawFont* GetFont() = 0;
    virtual IDrawPatternFactory* GetPatterns() = 0;
    virtual void Paint() = 0;
    virtual void PaintWithAlpha(double alpha) = 0;
    virtual void PaintWithMask() = 0;
    virtual void StrokePath() = 0;
    virtual void FillPath() = 0;
    virtual void ClipWithPath() = 0;
    virtual void WriteText(const char* text) = 0;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void PushGroup() = 0;
    // The group as a pattern the caller owns; null on failure.
    virtual IDrawPattern* PopGroup() = 0;
    virtual void ShowPage() = 0;
    virtual void Flush() = 0;
    virtual void MarkDirty() = 0;
};

} // namespace Morvo::Graphics
