/*
 * Translates between font descriptions and native fonts in both directions, and supplies the
 * comparison, hash, liveness and height helpers that the font classes build on. The sign of the
 * native height carries the size unit: zero or negative means character height, positive means
 * cell height. Heights of the first kind are read straight from the request, while the second kind
 * needs a measurement, which a small per-thread cache remembers.
 */
#include "graphics/resources/NativeFonts.h"

#include "graphics/resources/IFontDescription.h"

#include "core/containers/StringKeys.h"

#include "ws/gdi.h"
#include "ws/text.h"

#include <array>
#include <cstring>

namespace Morvo::Graphics
{

namespace
{

// The native quality codes.
constexpr uint8_t kDefaultQuality = 0;
constexpr uint8_t kNonAntialiasedQuality = 3;
constexpr uint8_t kAntialiasedQuality = 4;
constexpr uint8_t kClearTypeQuality = 5;

// Description codes and native codes differ, for example 1 becomes 4 and 2 becomes 5; a value
// outside 1 to 3 falls back to the default, 0.
uint8_t NativeQuality(int quality)
{
    switch (quality)
    {
    case 1:
        return kAntialiasedQuality;
    case 2:
        return kClearTypeQuality;
    case 3:
        return kNonAntialiasedQuality;
    default:
        return kDefaultQuality;
    }
}

// The inverse of NativeQuality. A native code it does not list reads as 0, so such a font comes
// back with default quality.
int DescriptionQuality(uint8_t quality)
{
    switch (quality)
    {
    case kNonAntialiasedQuality:
        return 3;
    case kAntialiasedQuality:
        return 1;
    case kClearTypeQuality:
        return 2;
    default:
        return 0;
    }
}

bool SameFontSpec(const ws::FontSpec& a, const ws::FontSpec& b)
{
    // The whole face buffer counts: differing bytes after the terminator make a mismatch, which
    // costs one more measurement but gives no wrong height.
    return a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
           a.orientation == b.orientation && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strike == b.strike && a.charset == b.charset &&
           a.out_precision == b.out_precision && a.clip_precision == b.clip_precision &&
           a.quality == b.quality && a.pitch_family == b.pitch_family &&
           std::memcmp(a.face, b.face, sizeof a.face) == 0;
}

// A cell-height font's em height, measured once per native font: a memory
// DC is made and dropped for each measure, and text selects its font at
// every draw. The metrics of a live font never change, and the key holds
// its request and resolved face, so a handle deleted and reused for
// another font misses. A few fonts per thread are enough for a skin.
class CPixelHeights
{
public:
    // Unused entries hold a null font and cannot match, since GetFontPixelHeight turns a null font
    // away before asking.
    bool Find(ws::GdiId font, const ws::FontSpec& request, const void* face, int& height) const
    {
        for (const SEntry& entry : m_entries)
            if (entry.font == font && entry.face == face && SameFontSpec(entry.request, request))
            {
                height = entry.height;
                return true;
            }
        return false;
    }
    void Add(ws::GdiId font, const ws::FontSpec& request, const void* face, int height)
    {
        // A ring: after slot 15 comes slot 0, so the seventeenth font replaces the oldest entry.
        // The caller adds after Find has missed, which keeps out duplicates.
        m_entries[m_next] = SEntry{font, face, request, height};
        m_next = (m_next + 1) % m_entries.size();
    }

private:
    struct SEntry
    {
        ws::GdiId font = nullptr;
        const void* face = nullptr;
        ws::FontSpec request;
        int height = 0;
    };
    std::array<SEntry, 16> m_entries{};
    size_t m_next = 0;
};

// False when no DC could be made or the font not selected.
bool MeasureFontPixelHeight(ws::GdiId font, const ws::FontSpec& request, ws::DcId dc, int& height)
{
    height = 0;
    ws::DcId memory = ws::memory_dc(dc);
    if (!memory)
        return false;
    // Selecting returns the font selected before, and null is taken as failure. That font goes
    // back before the DC is deleted, so the measured font is not left selected in it.
    const ws::GdiId previous = ws::select(memory, font);
    ws::TextMetrics metrics;
    const bool measured = previous && ws::text_metrics(memory, metrics);
    if (previous)
        ws::select(memory, previous);
    ws::delete_dc(memory);
    // A cell height of 20 with an internal leading of 4 gives 16.
    if (measured)
        height = request.height - metrics.internal_leading;
    return measured;
}

} // namespace

ws::GdiId NativeFontFromDescription(const IFontDescription& description)
{
    ws::FontSpec request;
    const char* face = description.GetFaceName();
    std::strncpy(request.face, face ? face : "", sizeof request.face - 1);
    request.face[sizeof request.face - 1] = '\0';
    // Size 12 in unit 1 is requested as -12, in another unit as 12.
    request.height = description.GetSizeUnit() == 1 ? -description.GetSize() : description.GetSize();
    request.quality = NativeQuality(description.GetQuality());
    request.weight = description.GetWeight();
    request.italic = description.GetItalic();
    request.underline = description.GetUnderline();
    request.strike = description.GetStrikeOut();
    return ws::create_font(request);
}

void FontDescriptionFromNativeFont(ws::GdiId font, IFontDescription& description)
{
    ws::FontSpec request;
    if (!font || !ws::font_spec(font, request))
        return;
    request.face[sizeof request.face - 1] = '\0';
    description.SetFaceName(request.face);
    // The reverse mapping: -12 becomes size 12 in unit 1, and 12 becomes size 12 in unit 0. A unit
    // other than 1 therefore comes back as 0.
    if (request.height <= 0)
        description.SetSize(-request.height, 1);
    else
        description.SetSize(request.height, 0);
    description.SetQuality(DescriptionQuality(request.quality));
    description.SetWeight(request.weight);
    description.SetItalic(request.italic);
    description.SetUnderline(request.underline);
    description.SetStrikeOut(request.strike);
}

int GetFontPixelHeight(ws::GdiId font, ws::DcId dc)
{
    ws::FontSpec request;
    if (!font || !ws::font_spec(font, request))
        return 0;
    if (request.height <= 0)
        return -request.height;
    int height = 0;
    // A face that does not resolve is measured on the fallback font, uncached.
    cairo_font_face_t* face = ws::font_face(font);
    if (!face)
    {
        MeasureFontPixelHeight(font, request, dc, height);
        return height;
    }
    thread_local CPixelHeights heights;
    // Only a successful measurement is stored; a failed one returns 0 and is tried again on the
    // next call.
    if (!heights.Find(font, request, face, height) && MeasureFontPixelHeight(font, request, dc, height))
        heights.Add(font, request, face, height);
    // Drops the reference that font_face gave. The cache keeps the address just for comparison and
    // does not read through it.
    cairo_font_face_destroy(face);
    return height;
}

bool IsLiveFont(ws::GdiId font)
{
    return ws::gdi_kind(font) == ws::GdiKind::font;
}

bool FontDescriptionEquals(const IFontDescription& a, const IFontDescription& b)
{
    const char* faceA = a.GetFaceName();
    const char* faceB = b.GetFaceName();
    return std::strcmp(faceA ? faceA : "", faceB ? faceB : "") == 0 && a.GetSize() == b.GetSize() &&
           a.GetSizeUnit() == b.GetSizeUnit() && a.GetWeight() == b.GetWeight() &&
           a.GetQuality() == b.GetQuality() && a.GetStrikeOut() == b.GetStrikeOut() &&
           a.GetUnderline() == b.GetUnderline() && a.GetItalic() == b.GetItalic();
}

uint32_t FontDescriptionHash(const IFontDescription& description)
{
    return CoreUtilities::HashText(description.GetFaceName());
}

} // namespace Morvo::Graphics
