/*
 * Writes bytes as hexadecimal, base32 or base64 text. The first two fill a buffer of the caller,
 * while Base64Encode allocates its own. The base32 and base64 encoders gather a group of bytes in
 * one integer, with zeros for the bytes a short last group lacks, and cut it into digits from the
 * top; digits without data become '='.
 */
#include "core/strings/TextEncoders.h"

#include <cstddef>
#include <cstdint>

namespace Morvo::CoreUtilities
{

namespace
{
const char kHexDigits[] = "0123456789ABCDEF";
const char kBase32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

int GetHexEncodedSize(int n)
{
    return n > 0 ? 2 * n : 0;
}

int HexEncode(char* out, const unsigned char* data, int n)
{
    if (!out || !data || n <= 0)
        return 0;
    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = kHexDigits[data[i] >> 4];
        out[2 * i + 1] = kHexDigits[data[i] & 0x0F];
    }
    return 2 * n;
}

int GetBase32EncodedSize(int n)
{
    // Rounds up to whole groups: 6 bytes give 10 / 5 * 8 = 16 characters.
    return n > 0 ? (n + 4) / 5 * 8 : 0;
}

int Base32Encode(char* out, const unsigned char* data, int n)
{
    if (!out || !data || n <= 0)
        return 0;
    // Characters carrying data for a last group of 1 to 5 bytes.
    static const int kCharacters[6] = {0, 2, 4, 5, 7, 8};
    int written = 0;
    for (int i = 0; i < n; i += 5)
    {
        const int bytes = n - i < 5 ? n - i : 5;
        uint64_t bits = 0;
        for (int k = 0; k < 5; ++k)
            bits = (bits << 8) | (k < bytes ? data[i + k] : 0u);
        for (int k = 0; k < 8; ++k)
            out[written + k] = k < kCharacters[bytes] ? kBase32Alphabet[(bits >> (35 - 5 * k)) & 0x1F] : '=';
        written += 8;
    }
    return written;
}

char* Base64Encode(const unsigned char* data, unsigned n)
{
    if (!data)
        n = 0;
    // Widening to size_t before adding 2 keeps a count near the top of unsigned from wrapping on
    // 64-bit systems. For 4 bytes this gives 2 groups and a buffer of 9, terminator included.
    const size_t groups = (static_cast<size_t>(n) + 2) / 3;
    char* out = new char[groups * 4 + 1];
    char* at = out;
    for (size_t i = 0; i < n; i += 3)
    {
        const size_t bytes = n - i < 3 ? n - i : 3;
        const uint32_t bits = (static_cast<uint32_t>(data[i]) << 16) |
                              (bytes > 1 ? static_cast<uint32_t>(data[i + 1]) << 8 : 0u) |
                              (bytes > 2 ? data[i + 2] : 0u);
        at[0] = kBase64Alphabet[(bits >> 18) & 0x3F];
        at[1] = kBase64Alphabet[(bits >> 12) & 0x3F];
        at[2] = bytes > 1 ? kBase64Alphabet[(bits >> 6) & 0x3F] : '=';
        at[3] = bytes > 2 ? kBase64Alphabet[bits & 0x3F] : '=';
        at += 4;
    }
    *at = 0;
    return out;
}

} // namespace Morvo::CoreUtilities
