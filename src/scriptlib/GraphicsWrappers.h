#pragma once

#include "core/containers/TOwnership.h"
#include "graphics/draw/IBitmap.h"
#include "graphics/draw/IDrawSurface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Morvo::AngelScriptEngine
{

class DrawSurfaceWrapper;

// The counted objects behind the script types of "Mv::Graphics". Counts
// are plain: scripts run on one thread. Every use of a surface, by a
// Context or by a pattern selecting itself, first asks the registry of live
// surfaces; a surface that has gone raises "Context no longer valid" in the
// running script and is not touched.

inline constexpr const char* kStaleContextMessage = "Context no longer valid";

// Raises kStaleContextMessage in the running script.
void RaiseStaleContext();

// A Bitmap: owns its bitmap, and the surfaces of the Contexts built on it
// go first when it goes.
class BitmapWrapper
{
public:
    explicit BitmapWrapper(Graphics::IBitmap* bitmap) : m_bitmap(bitmap) {}
    BitmapWrapper(const BitmapWrapper&) = delete;
    BitmapWrapper& operator=(const BitmapWrapper&) = delete;

    void AddRef() { ++m_count; }
    void Release();

    Graphics::IBitmap* GetBitmap() const { return m_bitmap; }
    int GetWidth() const;
    int GetHeight() const;
    // A new owning Context drawing into the bitmap; null without a surface.
    DrawSurfaceWrapper* BuildContext();
    void ForgetContext(DrawSurfaceWrapper* context);

private:
    ~BitmapWrapper();

    Graphics::IBitmap* m_bitmap;
    int m_count = 1;
    std::vector<DrawSurfaceWrapper*> m_contexts;
};

// A Context over a surface: owned (built on a bitmap) or borrowed (the
// current draw surface of a drawing pass).
class DrawSurfaceWrapper
{
public:
    // An owned surface is made live here; a borrowed one must be live already.
    DrawSurfaceWrapper(Graphics::IDrawSurface* surface, bool owned, BitmapWrapper* bitmap);
    DrawSurfaceWrapper(const DrawSurfaceWrapper&) = delete;
    DrawSurfaceWrapper& operator=(const DrawSurfaceWrapper&) = delete;

    void AddRef() { ++m_count; }
    void Release();

    virtual Graphics::IDrawSettings* GetSettings();
    virtual Graphics::IDrawPath* GetPath();
    virtual Graphics::IDrawPatternSelect* GetSource();
    virtual Graphics::IDrawPatternSelect* GetMask();
    virtual Graphics::IDrawTransform* GetTransform();
    virtual Graphics::IDrawClipping* GetClipping();
    virtual Graphics::IDrawFont* GetFont();
    virtual Graphics::IDrawPatternFactory* GetPatterns();
    virtual void Paint();
    virtual void PaintWithAlpha(double alpha);
    virtual void PaintWithMask();
    virtual void StrokePath();
    virtual void FillPath();
    virtual void ClipWithPath();
    virtual void WriteText(const std::string& text);
    virtual void SaveState();
    virtual void RestoreState();

    // The bitmap under an owned surface goes: the surface goes first.
    void DropSurface();

protected:
    virtual ~DrawSurfaceWrapper();

private:
    // The surface when it is still the one this Context was made for, else
    // null with the script exception raised.
    Graphics::IDrawSurface* Live();

    Core::TOwnership<Graphics::IDrawSurface> m_surface;
    uint64_t m_serial;
    int m_count = 1;
    BitmapWrapper* m_bitmap;
};

// A pattern made by a surface's factory; it selects itself into that
// surface only while the surface lives, and does not keep it alive.
class DrawPatternWrapper
{
public:
    DrawPatternWrapper(Graphics::IDrawPattern* pattern, const Graphics::IDrawSurface* surface);
    DrawPatternWrapper(const DrawPatternWrapper&) = delete;
    DrawPatternWrapper& operator=(const DrawPatternWrapper&) = delete;

    void AddRef() { ++m_count; }
    void Release();

    virtual void SelectAsSource();
    virtual void SelectAsMask();
    virtual void SetExtend(Graphics::PatternExtend extend);
    virtual void SetFilter(Graphics::PatternFilter filter);

protected:
    virtual ~DrawPatternWrapper();

private:
    bool SurfaceLives() const;

    Graphics::IDrawPattern* m_pattern;
    int m_count = 1;
    const Graphics::IDrawSurface* m_surface;
    uint64_t m_serial;
};

// The one gradient object is deleted once, through the inherited pattern.
class GradientDrawPatternWrapper : public DrawPatternWrapper
{
public:
    GradientDrawPatternWrapper(Graphics::IGradientDrawPattern* gradient,
                               const Graphics::IDrawSurface* surface)
        : DrawPatternWrapper(gradient, surface), m_gradient(gradient)
    {
    }

    void AddColorStopRGB(double offset, double r, double g, double b);
    void AddColorStopRGBA(double offset, double r, double g, double b, double a);

private:
    Graphics::IGradientDrawPattern* m_gradient;
};

} // namespace Morvo::AngelScriptEngine
