/*
 * Turns hexadecimal, base32 and base64 text back into bytes, checking the whole text before the
 * first byte is written. Lookup tables map a character to its digit value; CheckText uses them to
 * reject foreign characters and settle the padding of base32 and base64, while HexDecode does its
 * own check. The decoders then gather the digits of a group in an integer and write its bytes from
 * the top. The padding fixes the byte count beforehand, and that count stops the writing.
 */
#include "core/strings/TextDecoders.h"

#include <climits>
#include <cstring>

namespace Morvo::CoreUtilities
{

namespace
{
// Larger than any digit value or radix used here, so a single "at or above the radix" test catches
// it.
const unsigned char kInvalid = 255;

// 7-bit lookup tables; codes of 128 and above, negative chars included, never
// index them.
struct CDecodingTable
{
    unsigned char values[128];

    CDecodingTable(const char* alphabet, bool foldLower)
    {
        std::memset(values, kInvalid, sizeof values);
        for (int i = 0; alphabet[i]; ++i)
        {
            values[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
            const char c = alphabet[i];
            if (foldLower && c >= 'A' && c <= 'Z')
                values[static_cast<unsigned char>(c - 'A' + 'a')] = static_cast<unsigned char>(i);
        }
    }

    unsigned Lookup(char c) const
    {
        // Plain char may be signed; without this cast a byte of 128 or more could become a
        // negative index.
        const auto code = static_cast<unsigned char>(c);
        return code < 128 ? values[code] : kInvalid;
    }
};

const CDecodingTable& HexTable()
{
    // Built on the first call and shared afterwards; the language makes the initialization of a
    // local static thread-safe.
    static const CDecodingTable table("0123456789ABCDEF", true);
    return table;
}

const CDecodingTable& Base32Table()
{
    static const CDecodingTable table("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", true);
    return table;
}

const CDecodingTable& Base64Table()
{
    static const CDecodingTable table("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
                                      false);
    return table;
}

// Number of '=' ending the text, or -1 when it is not an allowed padding or
// any other character lies outside the alphabet (values below `radix`).
int CheckText(const CDecodingTable& table, unsigned radix, const char* text, size_t length,
              const int* allowedPadding)
{
    size_t data = length;
    // Only the run of '=' at the very end is taken off. An '=' further forward stays in the data
    // part and fails the lookup, as no alphabet contains it.
    while (data > 0 && text[data - 1] == '=')
        --data;
    const int padding = static_cast<int>(length - data);
    bool allowed = false;
    for (; *allowedPadding >= 0; ++allowedPadding)
        allowed = allowed || *allowedPadding == padding;
    if (!allowed)
        return -1;
    for (size_t i = 0; i < data; ++i)
        if (table.Lookup(text[i]) >= radix)
            return -1;
    return padding;
}

// Possible '=' counts, ended by -1. A last base32 group of 1, 2, 3 or 4 bytes fills 2, 4, 5 or 7
// characters, which leaves 6, 4, 3 or 1 to pad.
const int kBase32Padding[] = {0, 1, 3, 4, 6, -1};
const int kBase64Padding[] = {0, 1, 2, -1};

// Bytes a base64 text of `length` characters decodes to; -1 when bad.
long Base64Size(const char* text, size_t length)
{
    // An empty text passes with size 0, which callers must tell apart from -1.
    if (!text || length % 4 != 0)
        return -1;
    const int padding = CheckText(Base64Table(), 64, text, length, kBase64Padding);
    // Dividing before multiplying keeps the product from overflowing, and the limit lets the size
    // fit the int counts that the public functions return.
    if (padding < 0 || length / 4 * 3 > static_cast<size_t>(INT_MAX))
        return -1;
    return static_cast<long>(length / 4 * 3) - padding;
}

// Decodes a text that Base64Size accepted.
void Base64DecodeChecked(unsigned char* out, const char* text, size_t length, long size)
{
    const CDecodingTable& table = Base64Table();
    long written = 0;
    for (size_t i = 0; i < length; i += 4)
    {
        unsigned bits = 0;
        // Padding adds zero bits so that the group still fills 24 bits. "AQI=" gives 0x010200, and
        // with a size of 2 only the bytes 1 and 2 are written.
        for (size_t k = 0; k < 4; ++k)
            bits = (bits << 6) | (text[i + k] == '=' ? 0u : table.Lookup(text[i + k]));
        for (int k = 0; k < 3 && written < size; ++k)
            out[written++] = static_cast<unsigned char>(bits >> (16 - 8 * k));
    }
}

template <class Count>
unsigned char* Base64DecodeNewTemplate(const char* text, Count* count)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    const long size = Base64Size(text, length);
    // Only a negative size is a failure here, so an empty text still yields a buffer that the
    // caller has to release.
    if (size < 0)
        return nullptr;
    auto* out = new unsigned char[static_cast<size_t>(size)];
    Base64DecodeChecked(out, text, length, size);
    if (count)
        *count = static_cast<Count>(size);
    return out;
}
} // namespace

int GetHexDecodedSize(int length)
{
    return length > 0 && length % 2 == 0 ? length / 2 : 0;
}

int HexDecode(unsigned char* out, const char* text, int length)
{
    if (!out || !text || length <= 0 || length % 2 != 0)
        return 0;
    const CDecodingTable& table = HexTable();
    // The full check comes first, so a bad text leaves the buffer untouched.
    for (int i = 0; i < length; ++i)
        if (table.Lookup(text[i]) >= 16)
            return 0;
    for (int i = 0; i < length; i += 2)
        out[i / 2] = static_cast<unsigned char>((table.Lookup(text[i]) << 4) | table.Lookup(text[i + 1]));
    return length / 2;
}

int GetBase32DecodedSize(int length)
{
    return length > 0 && length % 8 == 0 ? length / 8 * 5 : 0;
}

int Base32Decode(unsigned char* out, const char* text, int length)
{
    if (!out || !text || length <= 0 || length % 8 != 0)
        return 0;
    const CDecodingTable& table = Base32Table();
    const int padding = CheckText(table, 32, text, static_cast<size_t>(length), kBase32Padding);
    if (padding < 0)
        return 0;
    // Bytes lost to 0, 1, 3, 4 or 6 padding characters.
    static const int kLost[7] = {0, 1, 0, 2, 3, 0, 4};
    // The entries for 2 and 5 are never read, since CheckText refuses those counts. "AE======" has
    // 6 padding characters, so 5 - 4 leaves 1 byte, with the value 1.
    const int size = length / 8 * 5 - kLost[padding];
    int written = 0;
    for (int i = 0; i < length; i += 8)
    {
        // Eight digits of 5 bits make 40 bits, more than a 32-bit integer holds. The first byte is
        // therefore at bit 32.
        unsigned long long bits = 0;
        for (int k = 0; k < 8; ++k)
            bits = (bits << 5) | (text[i + k] == '=' ? 0u : table.Lookup(text[i + k]));
        for (int k = 0; k < 5 && written < size; ++k)
            out[written++] = static_cast<unsigned char>(bits >> (32 - 8 * k));
    }
    return size;
}

int Base64GetDecodedSize(const char* text, int length)
{
    // A negative length must stop here, because the conversion to size_t would turn it into a huge
    // one.
    if (length <= 0)
        return 0;
    const long size = Base64Size(text, static_cast<size_t>(length));
    return size < 0 ? 0 : static_cast<int>(size);
}

int Base64Decode(unsigned char* out, const char* text)
{
    if (!out || !text)
        return 0;
    const size_t length = std::strlen(text);
    const long size = Base64Size(text, length);
    // A bad text and an empty one both return 0 here, unlike in Base64DecodeNew.
    if (size <= 0)
        return 0;
    Base64DecodeChecked(out, text, length, size);
    return static_cast<int>(size);
}

unsigned char* Base64DecodeNew(const char* text, int* count)
{
    return Base64DecodeNewTemplate(text, count);
}

unsigned char* Base64DecodeNew(const char* text, unsigned* count)
{
    return Base64DecodeNewTemplate(text, count);
}

} // namespace Morvo::CoreUtilities
