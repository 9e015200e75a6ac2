/*
 * Declares a bitmap whose storage is a cairo surface rather than a native handle, so requests for
 * a handle or an image answer null.
 */
#pragma once

#include "graphics/draw/IBitmap.h"

#include <cairo.h>

namespace Morvo::Graphics
{

// A bitmap over a cairo image surface; holds one reference to it.
class CCairoBitmap final : public IBitmap
{
public:
    explicit CCairoBitmap(cairo_surface_t* surface);
    ~CCairoBitmap() override;
    // A member-wise copy would hold the surface without a reference of its own, and the two
    // destructors would then give back one reference twice.
    CCairoBitmap(const CCairoBitmap&) = delete;
    CCairoBitmap& operator=(const CCairoBitmap&) = delete;

    ws::GdiId GetHandle() const override { return nullptr; }
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    const void* GetPixels() const override;
    void* GetPixels() override;
    IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) const override;
    IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) override;
    void Clear() override;
    IImage* CreateImage() override { return nullptr; }
    IRGBPixelAccess* CreatePixelAccess() const override;
    IRGBPixelAccess* CreatePixelAccess() override;

private:
    cairo_surface_t* m_surface;
};

} // namespace Morvo::Graphics
