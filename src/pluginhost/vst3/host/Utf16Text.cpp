/*
 * Converts text one code point at a time in both directions. Utf16ToUtf8 joins surrogate pairs and
 * encodes the result, while Utf8ToUtf16 decodes bytes and splits large code points into pairs.
 * Malformed input is replaced and conversion goes on.
 */
#include "pluginhost/vst3/host/Utf16Text.h"

#include "core/strings/CCharString.h"

namespace Morvo::Audio::VST3Host
{

namespace
{

constexpr char32_t kUtf16Replacement = 0xFFFD;

// The lead byte's top bits tell the length, and each following byte carries six bits: U+20AC
// becomes E2 82 AC. Callers must pass no surrogates, as they are not checked here.
void AppendUtf8CodePoint(char32_t c, Core::CCharString& out)
{
    char bytes[4];
    int n = 0;
    if (c < 0x80)
        bytes[n++] = static_cast<char>(c);
    else if (c < 0x800)
    {
        bytes[n++] = static_cast<char>(0xC0 | (c >> 6));
        bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        bytes[n++] = static_cast<char>(0xE0 | (c >> 12));
        bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        bytes[n++] = static_cast<char>(0xF0 | (c >> 18));
        bytes[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.Append(bytes, n, false);
}

// Decodes one code point at text, moving it past the maximal subpart of a
// malformed sequence.
char32_t DecodeUtf8CodePoint(const unsigned char*& text)
{
    const unsigned char lead = *text++;
    if (lead < 0x80)
        return lead;
    int more = 0;
    char32_t c = 0;
    // Bounds for the next byte. The first continuation byte has tighter ones after some leads: E0
    // and F0 would otherwise allow overlong forms, ED surrogates, and F4 values above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        more = 1, c = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        more = 2, c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        more = 3, c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return kUtf16Replacement;
    for (int i = 0; i < more; ++i)
    {
        const unsigned char next = *text;
        // The offending byte is not consumed, so E2 41 gives U+FFFD and then 'A'. A terminator
        // also fails this test, which keeps a cut-off sequence from running past the end of the
        // text.
        if (next < low || next > high)
            return kUtf16Replacement;
        c = (c << 6) | (next & 0x3F);
        ++text;
        low = 0x80, high = 0xBF;
    }
    return c;
}

} // namespace

void Utf16ToUtf8(const ABI::TChar* text, int maxUnits, Core::CCharString& out)
{
    out.Clear(false);
    if (text == nullptr)
        return;
    for (int i = 0; i < maxUnits && text[i] != 0; ++i)
    {
        char32_t c = text[i];
        // The high unit gives the upper ten bits and the low unit the lower ten: D83D DE00 gives
        // U+1F600. The extra step of i skips the low unit. A surrogate without its partner falls
        // to the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = kUtf16Replacement;
        AppendUtf8CodePoint(c, out);
    }
}

int Utf8ToUtf16(const char* text, ABI::TChar* out, int capacity)
{
    if (out == nullptr || capacity < 1)
        return 0;
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0)
    {
        const char32_t c = DecodeUtf8CodePoint(p);
        if (c >= 0x10000)
        {
            // One unit stays reserved for the terminator. With capacity 4 and 2 units written, a
            // pair does not fit, and conversion ends there instead of trying shorter characters
            // further on.
            if (n + 2 > capacity - 1)
                break;
            out[n++] = static_cast<ABI::TChar>(0xD800 + ((c - 0x10000) >> 10));
            out[n++] = static_cast<ABI::TChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
        {
            if (n + 1 > capacity - 1)
                break;
            out[n++] = static_cast<ABI::TChar>(c);
        }
    }
    out[n] = 0;
    return n;
}

} // namespace Morvo::Audio::VST3Host
