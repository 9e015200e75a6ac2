/*
 * Loads a BMP file into a new bitmap in separate stages. ReadWholeFile limits the size and fetches
 * the bytes, ParseHeaders checks them and fills a Layout, and CopyRow then writes row after row
 * into a fresh DIB. CopyRow checks nothing itself: it relies on ParseHeaders having proved that
 * all the pixel rows lie inside the data. At the end 32-bit pixels are premultiplied, and other
 * depths go through ConvertTo32Bits.
 */
#include "graphics/draw/BitmapFunctions.h"

#include "core/system/FileOperations.h"

#include "ws/gdi.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Morvo::Graphics
{

namespace
{

// Offsets in the parser count from the start of the file, so a field at byte 4 of the info header
// is read at 18.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRGB = 0;
constexpr uint32_t kBitFields = 3;
// Largest pixel data plus room for headers and a colour table.
constexpr size_t kMaxFileSize = kMaxBitmapPixels * 4 + (size_t(1) << 16);

// Puts the little-endian bytes together one by one, so `at` needs no alignment. There is no range
// check: the caller must know that at + 4 bytes exist.
uint32_t Read32(const std::vector<uint8_t>& data, size_t at)
{
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

uint16_t Read16(const std::vector<uint8_t>& data, size_t at)
{
    return uint16_t(data[at] | data[at + 1] << 8);
}

// The file's bytes, read only when it is a regular file (a FIFO would
// never end) and its header states at most maxPixels pixels.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out, size_t maxPixels)
{
    const int descriptor = System::OpenRegularFile(path);
    if (descriptor < 0)
        return false;
    struct stat status = {};
    // The size is limited before the buffer is allocated, so a huge file costs no memory.
    bool ok =
        fstat(descriptor, &status) == 0 && status.st_size >= 0 && size_t(status.st_size) <= kMaxFileSize;
    if (ok)
    {
        const size_t size = size_t(status.st_size);
        uint8_t header[26];
        // These 26 bytes end with the height field. A file too short for them skips the test here
        // and is refused by ParseHeaders. pread leaves the file position alone, so the loop below
        // can start at 0.
        if (size >= sizeof header && pread(descriptor, header, sizeof header, 0) == ssize_t(sizeof header))
        {
            const auto side = [&header](size_t at)
            {
                const int32_t value =
                    int32_t(uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 |
                            uint32_t(header[at + 2]) << 16 | uint32_t(header[at + 3]) << 24);
                // INT32_MIN has no positive counterpart in 32 bits, so it counts as the largest
                // side instead of being negated.
                return value == INT32_MIN ? size_t(INT32_MAX) : size_t(value < 0 ? -value : value);
            };
            ok = side(18) * side(22) <= maxPixels;
        }
        out.resize(ok ? size : 0);
        for (size_t done = 0; ok && done < size;)
        {
            const ssize_t n = pread(descriptor, out.data() + done, size - done, off_t(done));
            // A short read just continues at the new position and an interrupted one is repeated.
            // Reaching the end early, as when the file shrinks meanwhile, gives 0 and fails the
            // load.
            ok = n > 0 || (n < 0 && errno == EINTR);
            done += n > 0 ? size_t(n) : 0;
        }
    }
    close(descriptor);
    return ok;
}

// One colour channel of a bit-field mask, scaled to `bits` bits.
struct Channel
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // Finds the lowest set bit and the field's largest value: mask 0x07E0 gives shift 5 and max
    // 63. An empty mask is accepted as an absent channel, and must return before the shift, since
    // shifting by 32 is undefined.
    bool Set(uint32_t value)
    {
        mask = value;
        if (!value)
            return true;
        shift = std::countr_zero(value);
        const uint32_t field = value >> shift;
        // Adding 1 to an unbroken run of ones clears them all: 0x3F & 0x40 is 0. With a gap
        // something remains: 5 & 6 is 4.
        if ((field & (field + 1)) != 0) // not contiguous
            return false;
        max = field;
        return true;
    }
    // Scales by top / max and rounds down: 16 in a 5-bit field with top 255 gives 16 * 255 / 31 =
    // 131. A mask that is not 0 has a max of at least 1, so the division is defined.
    uint32_t Get(uint32_t pixel, uint32_t top, uint32_t absent) const
    {
        if (!mask)
            return absent;
        return ((pixel & mask) >> shift) * top / max;
    }
};

// What ParseHeaders learned from the file, to be used only when it returned true. The height is
// stored positive, with the row order kept in bottomUp.
struct Layout
{
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    int bits = 0;
    uint32_t compression = 0;
    Channel red, green, blue, alpha;
    // Filled for depths up to 8 only; when empty, create_dib gets a null table.
    std::vector<uint32_t> palette;
    size_t pixelOffset = 0;
};

bool ParseHeaders(const std::vector<uint8_t>& data, Layout& out)
{
    // At least 54 bytes are certain after this, which covers the fixed fields read below up to
    // byte 49.
    if (data.size() < kFileHeaderSize + 40 || data[0] != 'B' || data[1] != 'M')
        return false;
    out.pixelOffset = Read32(data, 10);
    const size_t headerSize = Read32(data, 14);
    // The size is compared with what is left after the file header, so a huge value cannot
    // overflow a sum.
    if (headerSize < 40 || headerSize > data.size() - kFileHeaderSize)
        return false;
    const auto width = int32_t(Read32(data, 18));
    const auto height = int32_t(Read32(data, 22));
    if (Read16(data, 26) != 1)
        return false;
    out.bits = Read16(data, 28);
    out.compression = Read32(data, 30);
    if (width <= 0 || height == 0 || height == INT32_MIN || width > kMaxBitmapSide)
        return false;
    out.width = width;
    out.height = height < 0 ? -height : height;
    out.bottomUp = height > 0;
    // The pixel limit is needed besides the side limit: 16384 * 16384 is 2^28, four times the
    // permitted 2^26.
    if (out.height > kMaxBitmapSide || size_t(out.width) * size_t(out.height) > kMaxBitmapPixels)
        return false;
    switch (out.bits)
    {
    case 1:
    case 4:
    case 8:
    case 24:
        if (out.compression != kRGB)
            return false;
        break;
    case 16:
    case 32:
        if (out.compression != kRGB && out.compression != kBitFields)
            return false;
        break;
    default:
        return false;
    }
    size_t tableAt = kFileHeaderSize + headerSize;
    if (out.compression == kBitFields)
    {
        // Masks follow a plain info header, or sit inside a later one.
        size_t masksAt = kFileHeaderSize + 40;
        if (headerSize == 40)
            tableAt += 12;
        if (masksAt + 12 > data.size())
            return false;
        if (!out.red.Set(Read32(data, masksAt)) || !out.green.Set(Read32(data, masksAt + 4)) ||
            !out.blue.Set(Read32(data, masksAt + 8)))
            return false;
        // Set accepts an empty mask, but only alpha may be absent.
        if (!out.red.mask || !out.green.mask || !out.blue.mask)
            return false;
        // A 56-byte header ends at byte 70 and is known to fit, so the mask at 66 can be read
        // without another check.
        if (headerSize >= 56 && !out.alpha.Set(Read32(data, masksAt + 12)))
            return false;
    }
    if (out.bits <= 8)
    {
        const size_t most = size_t(1) << out.bits;
        size_t used = Read32(data, 46);
        if (used == 0)
            used = most;
        // Testing the count first keeps the product small, at most 256 * 4.
        if (used > most || tableAt + used * 4 > data.size())
            return false;
        // The table always gets its full length, with black for entries the file leaves out, so
        // each index a pixel can hold has a colour.
        out.palette.assign(most, 0);
        for (size_t i = 0; i < used; ++i)
            out.palette[i] = Read32(data, tableAt + i * 4) & 0xFFFFFFu;
    }
    const size_t stride = GetDIBStride(out.width, out.bits);
    // The offset is tested first because the subtraction would wrap otherwise. This check is what
    // keeps the row reads in LoadBitmapFile inside the data.
    return out.pixelOffset <= data.size() && stride * size_t(out.height) <= data.size() - out.pixelOffset;
}

// Rows of the file into the DIB's rows, repacked where the layouts differ.
void CopyRow(const Layout& l, const uint8_t* src, uint8_t* dst)
{
    if (l.bits == 1)
    {
        // Files keep the leftmost pixel in the high bit; cairo's A1 order
        // puts pixel x at bit x of the row's 32-bit words.
        auto* words = reinterpret_cast<uint32_t*>(dst);
        // Pixel 33 comes from bit 6 of byte 4 and goes to bit 1 of word 1. Bits are only ever set,
        // so the target row must start zeroed.
        for (int x = 0; x < l.width; ++x)
            if ((src[x >> 3] >> (7 - (x & 7))) & 1)
                words[x >> 5] |= uint32_t(1) << (x & 31);
        return;
    }
    if (l.compression != kBitFields)
    {
        // File rows are padded to 4 bytes like DIB rows, so a whole row can be copied with its
        // padding.
        std::memcpy(dst, src, GetDIBStride(l.width, l.bits));
        return;
    }
    for (int x = 0; x < l.width; ++x)
    {
        if (l.bits == 16)
        {
            const uint32_t p = uint32_t(src[2 * x] | src[2 * x + 1] << 8);
            // The result has 5 bits per channel: full green in a 6-bit field, 0x07E0, becomes 63 *
            // 31 / 63 = 31 and is stored as 0x03E0.
            const uint32_t v = l.red.Get(p, 31, 0) << 10 | l.green.Get(p, 31, 0) << 5 | l.blue.Get(p, 31, 0);
            dst[2 * x] = uint8_t(v);
            dst[2 * x + 1] = uint8_t(v >> 8);
        }
        else
        {
            uint32_t p;
            std::memcpy(&p, src + 4 * x, 4);
            // Without an alpha mask the pixel becomes opaque, as Get then returns 255.
            const uint32_t v = l.alpha.Get(p, 255, 255) << 24 | l.red.Get(p, 255, 0) << 16 |
                               l.green.Get(p, 255, 0) << 8 | l.blue.Get(p, 255, 0);
            std::memcpy(dst + 4 * x, &v, 4);
        }
    }
}

// Multiplies each colour by its alpha, rounding down: red 200 at alpha 128 becomes 100. It must
// run once per bitmap, since a second pass would darken translucent pixels again.
void Premultiply(ws::GdiId bitmap)
{
    ws::BitmapInfo info;
    ws::bitmap_info(bitmap, info);
    auto* row = static_cast<uint8_t*>(info.bits);
    for (int y = 0; y < info.h; ++y, row += info.stride)
    {
        auto* pixels = reinterpret_cast<uint32_t*>(row);
        for (int x = 0; x < info.w; ++x)
        {
            const uint32_t p = pixels[x], a = p >> 24;
            const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                           b = (p & 0xFF) * a / 255;
            pixels[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}

} // namespace

ws::GdiId LoadBitmapFile(const char* path, bool* hasAlpha, size_t maxPixels)
{
    if (!path || !*path)
        return nullptr;
    if (hasAlpha)
        *hasAlpha = false;
    std::vector<uint8_t> data;
    Layout layout;
    // The pixel limit is tested again on the parsed size, because ReadWholeFile passes over its
    // own test when the early header read fails.
    if (!ReadWholeFile(path, data, maxPixels) || !ParseHeaders(data, layout) ||
        size_t(layout.width) * size_t(layout.height) > maxPixels)
        return nullptr;
    void* bits = nullptr;
    // The negative height asks for top-down rows.
    ws::GdiId bitmap = ws::create_dib(layout.width, -layout.height, layout.bits,
                                      layout.palette.empty() ? nullptr : layout.palette.data(), &bits);
    if (!bitmap)
        return nullptr;
    const size_t stride = GetDIBStride(layout.width, layout.bits);
    ws::BitmapInfo info;
    ws::bitmap_info(bitmap, info);
    for (int y = 0; y < layout.height; ++y)
    {
        // In a bottom-up file of 3 rows, the top row y = 0 is file row 2.
        const int fileRow = layout.bottomUp ? layout.height - 1 - y : y;
        CopyRow(layout, data.data() + layout.pixelOffset + size_t(fileRow) * stride,
                static_cast<uint8_t*>(bits) + size_t(y) * size_t(info.stride));
    }
    // Only 24-bit bitmaps are changed by this call; hasAlpha stays false for all of these depths.
    if (layout.bits != 32)
        return ConvertTo32Bits(bitmap);
    Premultiply(bitmap);
    if (hasAlpha)
        *hasAlpha = true;
    return bitmap;
}

} // namespace Morvo::Graphics
