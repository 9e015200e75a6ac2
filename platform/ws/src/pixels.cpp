/*
 * Converts runs of pixels between stored rows of 32, 24, 16, 8, 4 or 1 bits and 32-bit ARGB words.
 * read_row and write_row locate the row with row_of and branch on the view's depth; copy_row is a
 * shortcut between two 32-bit views and returns false when it does not apply. Direct memory access
 * belongs between begin_access and end_access, which keep a cairo surface in step with it. Nothing
 * here clips, so the caller must keep x, y and n inside the view.
 */
#include "gdi_state.h"

#include <bit>
#include <cstring>

#include <immintrin.h>

// Rows of any target depth as premultiplied ARGB32 words, so blits, pixel
// access and shadows share one conversion.
namespace ws::detail
{
namespace
{

uint8_t* row_of(const PixelView& v, int y)
{
    // Bottom-up views store the last line first: with h = 10, y = 0 is stored row 9.
    return v.data + size_t(v.top_down ? y : v.h - 1 - y) * v.stride;
}

// cairo's A1 order: bit x % 32 of the x / 32th native word, low bit first
// on little-endian machines.
uint32_t a1_mask(int x)
{
    if constexpr (std::endian::native == std::endian::little)
        return 1u << (x & 31);
    else
        return 0x80000000u >> (x & 31);
}

uint32_t from_table(const PixelView& v, uint32_t index)
{
    const auto& table = v.bitmap->palette;
    // An index past the end of the palette reads as opaque black instead of running off the table.
    return 0xFF000000u | (index < table.size() ? table[index] : 0u);
}

// Linear search by squared RGB distance, ignoring alpha. The strict comparison keeps the lowest
// index on a tie, and an empty palette gives 0.
uint32_t nearest(const PixelView& v, uint32_t argb)
{
    const auto& table = v.bitmap->palette;
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    uint32_t best = 0;
    int best_distance = 1 << 30;
    for (uint32_t i = 0; i < table.size(); ++i)
    {
        const int dr = int((table[i] >> 16) & 0xFF) - r, dg = int((table[i] >> 8) & 0xFF) - g,
                  db = int(table[i] & 0xFF) - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance)
        {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

uint8_t scale5(uint32_t v)
{
    // Repeats the top bits in the low ones so that the ends of the range map exactly: 31 gives 248
    // | 7 = 255, 16 gives 128 | 4 = 132.
    return uint8_t(v << 3 | v >> 2);
}

} // namespace

void begin_access(const PixelView& v)
{
    // Makes cairo finish pending drawing, so the memory holds the current pixels before they are
    // touched directly.
    if (v.surface)
        cairo_surface_flush(v.surface);
}

void end_access(const PixelView& v, bool wrote)
{
    // Tells cairo that the pixels changed behind its back; a read-only access skips this.
    if (v.surface && wrote)
        cairo_surface_mark_dirty(v.surface);
}

void read_row(const PixelView& v, int x, int y, int n, uint32_t* out)
{
    const uint8_t* row = row_of(v, y);
    switch (v.bpp)
    {
    case 32:
        // One pass either way: rows are long on full redraws.
        if (v.opaque)
        {
            const auto* from = reinterpret_cast<const uint32_t*>(row) + x;
            for (int i = 0; i < n; ++i)
                out[i] = from[i] | 0xFF000000u;
        }
        else
            std::memcpy(out, row + size_t(x) * 4, size_t(n) * 4);
        return;
    case 24:
    {
        // Four pixels from three words on the common paint path: off-screen
        // buffers are 24-bit and read on every paint.
        const uint8_t* p = row + size_t(x) * 3;
        int i = 0;
        if constexpr (std::endian::native == std::endian::little)
            for (; i + 4 <= n; i += 4, p += 12)
            {
                uint32_t a, b, c;
                std::memcpy(&a, p, 4);
                std::memcpy(&b, p + 4, 4);
                std::memcpy(&c, p + 8, 4);
                out[i] = 0xFF000000u | (a & 0xFFFFFFu);
                // Bytes lie as B G R per pixel, so word a ends with pixel 1's blue and word b
                // starts with its green and red.
                out[i + 1] = 0xFF000000u | a >> 24 | (b & 0xFFFFu) << 8;
                out[i + 2] = 0xFF000000u | b >> 16 | (c & 0xFFu) << 16;
                out[i + 3] = 0xFF000000u | c >> 8;
            }
        for (; i < n; ++i, p += 3)
            out[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        return;
    }
    case 16:
        for (int i = 0; i < n; ++i)
        {
            // Five bits per channel with the top bit ignored: 0x7C00 reads as 0xFFFF0000.
            uint16_t w;
            std::memcpy(&w, row + size_t(x + i) * 2, 2);
            out[i] = 0xFF000000u | uint32_t(scale5((w >> 10) & 31)) << 16 |
                     uint32_t(scale5((w >> 5) & 31)) << 8 | scale5(w & 31);
        }
        return;
    case 8:
        for (int i = 0; i < n; ++i)
            out[i] = from_table(v, row[x + i]);
        return;
    case 4:
        for (int i = 0; i < n; ++i)
        {
            const int at = x + i;
            const uint8_t byte = row[at / 2];
            out[i] = from_table(v, at % 2 ? byte & 0x0F : byte >> 4);
        }
        return;
    case 1:
        for (int i = 0; i < n; ++i)
        {
            const int at = x + i;
            uint32_t word;
            std::memcpy(&word, row + size_t(at / 32) * 4, 4);
            out[i] = from_table(v, (word & a1_mask(at)) ? 1 : 0);
        }
        return;
    default:
        return;
    }
}

// Four or eight pixels a step: whole windows go through here on every paint.
static void set_alpha_sse(uint32_t* dst, const uint32_t* src, int n)
{
    using Quad = uint32_t __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Quad q;
        std::memcpy(&q, src + i, sizeof q);
        q |= 0xFF000000u;
        std::memcpy(dst + i, &q, sizeof q);
    }
    for (; i < n; ++i)
        dst[i] = src[i] | 0xFF000000u;
}

// Built for AVX2 whatever the rest targets, so it may run only after the CPU check in set_alpha.
[[gnu::target("avx2")]] static void set_alpha_avx2(uint32_t* dst, const uint32_t* src, int n)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(q, alpha));
    }
    for (; i < n; ++i)
        dst[i] = src[i] | 0xFF000000u;
}

static void set_alpha(uint32_t* dst, const uint32_t* src, int n)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        set_alpha_avx2(dst, src, n);
    else
        set_alpha_sse(dst, src, n);
}

bool copy_row(const PixelView& from, int fx, int fy, const PixelView& to, int tx, int ty, int n)
{
    // A row is not copied onto itself, because the ranges could overlap and memcpy does not allow
    // that.
    if (from.bpp != 32 || to.bpp != 32 || (from.data == to.data && fy == ty))
        return false;
    const auto* src = reinterpret_cast<const uint32_t*>(row_of(from, fy)) + fx;
    auto* dst = reinterpret_cast<uint32_t*>(row_of(to, ty)) + tx;
    if (from.opaque || to.opaque)
        set_alpha(dst, src, n);
    else
        std::memcpy(dst, src, size_t(n) * 4);
    return true;
}

void write_row(const PixelView& v, int x, int y, int n, const uint32_t* in)
{
    uint8_t* row = row_of(v, y);
    switch (v.bpp)
    {
    case 32:
        if (v.opaque)
        {
            auto* to = reinterpret_cast<uint32_t*>(row) + x;
            for (int i = 0; i < n; ++i)
                to[i] = in[i] | 0xFF000000u;
        }
        else
            std::memcpy(row + size_t(x) * 4, in, size_t(n) * 4);
        return;
    case 24:
    {
        uint8_t* p = row + size_t(x) * 3;
        int i = 0;
        if constexpr (std::endian::native == std::endian::little)
            for (; i + 4 <= n; i += 4, p += 12)
            {
                // Alpha must be masked off first, or it would spill into the neighbouring pixel's
                // bytes.
                const uint32_t p0 = in[i] & 0xFFFFFFu, p1 = in[i + 1] & 0xFFFFFFu, p2 = in[i + 2] & 0xFFFFFFu,
                               p3 = in[i + 3] & 0xFFFFFFu;
                // With p0 = 0x112233 and p1 = 0x445566, a is 0x66112233 and the low half of b is
                // 0x4455.
                const uint32_t a = p0 | p1 << 24, b = p1 >> 8 | p2 << 16, c = p2 >> 16 | p3 << 8;
                std::memcpy(p, &a, 4);
                std::memcpy(p + 4, &b, 4);
                std::memcpy(p + 8, &c, 4);
            }
        for (; i < n; ++i, p += 3)
        {
            p[0] = uint8_t(in[i]);
            p[1] = uint8_t(in[i] >> 8);
            p[2] = uint8_t(in[i] >> 16);
        }
        return;
    }
    case 16:
        for (int i = 0; i < n; ++i)
        {
            const uint32_t c = in[i];
            // Drops the low three bits of each channel and leaves the top bit 0; a value that
            // read_row expanded comes back unchanged.
            const auto w = uint16_t(((c >> 16) & 0xF8) << 7 | ((c >> 8) & 0xF8) << 2 | (c & 0xFF) >> 3);
            std::memcpy(row + size_t(x + i) * 2, &w, 2);
        }
        return;
    case 8:
        for (int i = 0; i < n; ++i)
        {
            const uint32_t c = in[i];
            // A grey ramp needs no search: the index is the brightness, (r + 2g + b) / 4, so white
            // gives 1020 / 4 = 255.
            row[x + i] = v.bitmap->grey_ramp
                             ? uint8_t((((c >> 16) & 0xFF) + 2 * ((c >> 8) & 0xFF) + (c & 0xFF)) >> 2)
                             : uint8_t(nearest(v, c));
        }
        return;
    case 4:
        for (int i = 0; i < n; ++i)
        {
            const int at = x + i;
            const auto index = uint8_t(nearest(v, in[i]));
            uint8_t& byte = row[at / 2];
            // Only half the byte is replaced, to keep the neighbour pixel. The index must be below
            // 16, so the palette may have no more entries than that.
            byte = at % 2 ? uint8_t((byte & 0xF0) | index) : uint8_t((byte & 0x0F) | index << 4);
        }
        return;
    case 1:
        for (int i = 0; i < n; ++i)
        {
            const int at = x + i;
            uint32_t word;
            std::memcpy(&word, row + size_t(at / 32) * 4, 4);
            // Any index but 0 sets the bit. The word is read, changed and written back so that its
            // other 31 pixels survive.
            word = nearest(v, in[i]) ? word | a1_mask(at) : word & ~a1_mask(at);
            std::memcpy(row + size_t(at / 32) * 4, &word, 4);
        }
        return;
    default:
        return;
    }
}

} // namespace ws::detail
