#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/runtime/IDynamicObject.h"

#include "ws/types.h"

#include <cstdint>

namespace Morvo::Graphics
{

class IDrawSurface;
class IImage;

struct CRGBColor
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    bool operator==(const CRGBColor&) const = default;
};

// Outside the bitmap a read answers (0, 0, 0) and a write does nothing.
class IRGBPixelAccess
{
public:
    virtual CRGBColor GetPixelColor(const Core::C2DPoint& point) = 0;
    virtual void SetPixelColor(const Core::C2DPoint& point, const CRGBColor& color) = 0;
    virtual ~IRGBPixelAccess() = default;
};

// Pixel memory of 32 bits is top-down premultiplied ARGB32, cairo's layout.
class IBitmap
{
public:
    virtual ws::GdiId GetHandle() const = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual const void* GetPixels() const = 0;
    virtual void* GetPixels() = 0;
    virtual IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) const = 0;
    virtual IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) = 0;
    virtual void Clear() = 0;
    virtual IImage* CreateImage() = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() const = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() = 0;
    virtual ~IBitmap() = default;
};

class ISharedBitmap : public virtual IBitmap
{
public:
    // A new object on the same record, owned by the caller.
    virtual ISharedBitmap* Share() const = 0;
    virtual ISharedBitmap* Share() = 0;
    virtual int GetShareCount() const = 0;
};

} // namespace Morvo::Graphics
