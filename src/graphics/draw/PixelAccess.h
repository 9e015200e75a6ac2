#pragma once

#include "graphics/draw/IBitmap.h"

#include <cstddef>
#include <cstdint>

namespace Morvo::Graphics
{

// Pixel codecs of the DIB depths addressed in memory. All rows count from
// the top: every DIB made here is top-down.
struct CDIB8MonoIterator
{
    static size_t Stride(int width) { return (size_t(width) + 3) & ~size_t(3); }
    static CRGBColor Get(const uint8_t* row, int x)
    {
        const uint8_t v = row[x];
        return {v, v, v};
    }
    static void Set(uint8_t* row, int x, const CRGBColor& c)
    {
        row[x] = uint8_t((c.r + 2 * c.g + c.b) >> 2);
    }
};

// 5-bit fields come back as 0 to 31, not scaled.
struct CDIB16BGRIterator
{
    static size_t Stride(int width) { return ((size_t(width) + 1) & ~size_t(1)) * 2; }
    static CRGBColor Get(const uint8_t* row, int x)
    {
        const uint16_t w = reinterpret_cast<const uint16_t*>(row)[x];
        return {uint8_t((w >> 10) & 31), uint8_t((w >> 5) & 31), uint8_t(w & 31)};
    }
    static void Set(uint8_t* row, int x, const CRGBColor& c)
    {
        reinterpret_cast<uint16_t*>(row)[x] = uint16_t((c.r & 0xF8) << 7 | (c.g & 0xF8) << 2 | c.b >> 3);
    }
};

struct CDIB24BGRIterator
{
    static size_t Stride(int width) { return (size_t(width) * 3 + 3) & ~size_t(3); }
    static CRGBColor Get(const uint8_t* row, int x)
    {
        const uint8_t* p = row + size_t(x) * 3;
        return {p[2], p[1], p[0]};
    }
    static void Set(uint8_t* row, int x, const CRGBColor& c)
    {
        uint8_t* p = row + size_t(x) * 3;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
};

// Writes opaque pixels.
struct CDIB32BGRIterator
{
    static size_t Stride(int width) { return size_t(width) * 4; }
    static CRGBColor Get(const uint8_t* row, int x)
    {
        const uint32_t w = reinterpret_cast<const uint32_t*>(row)[x];
        return {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    }
    static void Set(uint8_t* row, int x, const CRGBColor& c)
    {
        reinterpret_cast<uint32_t*>(row)[x] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
};

template <typename TIterator>
class TDIBPixelAccess final : public IRGBPixelAccess
{
public:
    TDIBPixelAccess(void* pixels, int width, int height)
        : m_pixels(static_cast<uint8_t*>(pixels)), m_width(width), m_height(height),
          m_stride(TIterator::Stride(width))
    {
    }

    CRGBColor GetPixelColor(const Core::C2DPoint& p) override
    {
        if (!Inside(p))
            return {};
        return TIterator::Get(m_pixels + size_t(p.y) * m_stride, p.x);
    }
    void SetPixelColor(const Core::C2DPoint& p, const CRGBColor& color) override
    {
        if (Inside(p))
            TIterator::Set(m_pixels + size_t(p.y) * m_stride, p.x, color);
    }

private:
    bool Inside(const Core::C2DPoint& p) const { return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height; }

    uint8_t* m_pixels;
    int m_width;
    int m_height;
    size_t m_stride;
};

// Reads and writes through a DC it does not own.
class CPixelAccess : public IRGBPixelAccess
{
public:
    explicit CPixelAccess(ws::DcId dc) : m_dc(dc) {}

    CRGBColor GetPixelColor(const Core::C2DPoint& point) override;
    void SetPixelColor(const Core::C2DPoint& point, const CRGBColor& color) override;

protected:
    ws::DcId m_dc;
};

// DIB sections of other depths (1 and 4 bits), through a memory DC of its
// own holding the bitmap.
class CSysBitmapPixelAccess final : public CPixelAccess
{
public:
    explicit CSysBitmapPixelAccess(ws::GdiId bitmap);
    ~CSysBitmapPixelAccess() override;
    CSysBitmapPixelAccess(const CSysBitmapPixelAccess&) = delete;
    CSysBitmapPixelAccess& operator=(const CSysBitmapPixelAccess&) = delete;

private:
    ws::GdiId m_previous;
};

// The access for the bitmap's depth; null without pixel memory.
IRGBPixelAccess* NewPixelAccess(ws::GdiId bitmap);

} // namespace Morvo::Graphics
