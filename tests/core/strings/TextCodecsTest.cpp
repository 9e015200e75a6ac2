/*
 * Checks the Base32, Base64 and hex codecs in both directions. Small helpers ask the size
 * functions for the space, run the codec and compare the reported count, so tests that use them
 * also check that sizes and results agree. Known pairs come first, then round trips over all byte
 * values, and last the malformed texts, which must yield nothing.
 */
#include "core/strings/TextDecoders.h"
#include "core/strings/TextEncoders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Morvo::CoreUtilities;

namespace
{
using Bytes = std::vector<unsigned char>;

// The length comes from strlen, so this suits only text without zero bytes.
Bytes BytesOf(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

std::string Base32(const Bytes& data)
{
    // The buffer has exactly the announced size, and the filler lies outside the Base32 alphabet,
    // so a position left unwritten would show.
    std::string out(static_cast<size_t>(GetBase32EncodedSize(static_cast<int>(data.size()))), '?');
    EXPECT_EQ(Base32Encode(out.data(), data.data(), static_cast<int>(data.size())),
              static_cast<int>(out.size()));
    return out;
}

std::string Base64(const Bytes& data)
{
    // Base64Encode returns a terminated new[] array that the caller frees.
    const std::unique_ptr<char[]> text(Base64Encode(data.data(), static_cast<unsigned>(data.size())));
    return text.get();
}

// Decodes into a buffer with guard bytes behind the space the size function
// asks for, so that a write past it shows.
Bytes Base32Decoded(const std::string& text, int* count)
{
    const int size = GetBase32DecodedSize(static_cast<int>(text.size()));
    Bytes out(static_cast<size_t>(size) + 4, 0xEE);
    *count = Base32Decode(out.data(), text.c_str(), static_cast<int>(text.size()));
    EXPECT_EQ(out[static_cast<size_t>(size)], 0xEE);
    // The Base32 size depends only on the text length, 5 bytes for 8 characters, so padded input
    // fills less than was reserved.
    out.resize(*count > 0 ? static_cast<size_t>(*count) : 0);
    return out;
}

Bytes Base64Decoded(const std::string& text, int* count)
{
    // This size function gets the text too, so it can account for padding; the count is therefore
    // expected to match it exactly.
    const int size = Base64GetDecodedSize(text.c_str(), static_cast<int>(text.size()));
    Bytes out(static_cast<size_t>(size) + 4, 0xEE);
    *count = Base64Decode(out.data(), text.c_str());
    EXPECT_EQ(out[static_cast<size_t>(size)], 0xEE);
    EXPECT_EQ(*count, size);
    out.resize(*count > 0 ? static_cast<size_t>(*count) : 0);
    return out;
}
} // namespace

TEST(TextCodecsTest, RfcTestVectorsBothWays)
{
    struct Case
    {
        const char* data;
        const char* base32;
        const char* base64;
    };
    // Base32 turns 5 bytes into 8 characters and Base64 turns 3 into 4. The six lengths cover each
    // possible remainder, and thus each amount of padding.
    const Case cases[] = {
        {"f", "MY======", "Zg=="},         {"fo", "MZXQ====", "Zm8="},
        {"foo", "MZXW6===", "Zm9v"},       {"foob", "MZXW6YQ=", "Zm9vYg=="},
        {"fooba", "MZXW6YTB", "Zm9vYmE="}, {"foobar", "MZXW6YTBOI======", "Zm9vYmFy"},
    };
    for (const Case& c : cases)
    {
        const Bytes data = BytesOf(c.data);
        EXPECT_EQ(Base32(data), c.base32);
        EXPECT_EQ(Base64(data), c.base64);
        int count = 0;
        EXPECT_EQ(Base32Decoded(c.base32, &count), data) << c.base32;
        EXPECT_EQ(Base64Decoded(c.base64, &count), data) << c.base64;
    }
    EXPECT_EQ(Base64(Bytes{}), "");
    EXPECT_EQ(GetBase32EncodedSize(0), 0);
}

TEST(TextCodecsTest, HexRoundTripAndCases)
{
    const Bytes data = {0x00, 0x0A, 0x7F, 0x80, 0xFF};
    char text[10];
    ASSERT_EQ(GetHexEncodedSize(5), 10);
    EXPECT_EQ(HexEncode(text, data.data(), 5), 10);
    // HexEncode fills all ten characters and leaves no room for a terminator, so the length is
    // given explicitly.
    EXPECT_EQ(std::string(text, 10), "000A7F80FF");
    unsigned char out[5] = {};
    EXPECT_EQ(HexDecode(out, text, 10), 5);
    EXPECT_EQ(Bytes(out, out + 5), data);

    EXPECT_EQ(HexDecode(out, "0aFF", 4), 2);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(GetHexDecodedSize(4), 2);
    // An odd number of digits cannot form whole bytes, so the size is 0.
    EXPECT_EQ(GetHexDecodedSize(5), 0);
    EXPECT_EQ(HexEncode(text, data.data(), 0), 0);
}

TEST(TextCodecsTest, EveryByteValueRoundTrips)
{
    Bytes data(256);
    for (int i = 0; i < 256; ++i)
        data[static_cast<size_t>(i)] = static_cast<unsigned char>(255 - i);
    // The sizes 1 to 5 cover each remainder of both group sizes; only 256 includes the whole range
    // of byte values, down to the final zero.
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{254}, size_t{256}})
    {
        const Bytes part(data.begin(), data.begin() + static_cast<long>(n));
        int count = 0;
        EXPECT_EQ(Base32Decoded(Base32(part), &count), part) << n;
        EXPECT_EQ(Base64Decoded(Base64(part), &count), part) << n;
        int newCount = -1;
        const std::unique_ptr<unsigned char[]> fresh(Base64DecodeNew(Base64(part).c_str(), &newCount));
        // Must stop the test here, because the next line reads through the pointer.
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(Bytes(fresh.get(), fresh.get() + newCount), part);
    }
}

TEST(TextCodecsTest, SpecialDecodingCases)
{
    int count = 0;
    EXPECT_EQ(Base64Decoded("YQ==", &count), BytesOf("a"));
    EXPECT_EQ(Base64Decoded("YWI=", &count), BytesOf("ab"));
    EXPECT_EQ(Base64Decoded("YWJj", &count), BytesOf("abc"));
    // M and E hold 01100 and 00100: the first eight bits make 0x61, the letter a, and the two left
    // over are zero.
    EXPECT_EQ(Base32Decoded("ME======", &count), BytesOf("a"));
    EXPECT_EQ(Base32Decoded("me======", &count), BytesOf("a")); // lower case is accepted
    EXPECT_EQ(GetBase32DecodedSize(8), 5);

    unsigned count32 = 99;
    // An empty text is valid and gives a non-null array of length 0, which sets it apart from the
    // null returned for a null text.
    const std::unique_ptr<unsigned char[]> empty(Base64DecodeNew("", &count32));
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(count32, 0u);
    EXPECT_EQ(Base64DecodeNew(nullptr, &count32), nullptr);
}

TEST(TextCodecsTest, MalformedTextDoesNotDecode)
{
    unsigned char out[64];
    // Signs and spaces are refused too, although C number parsing would accept them. Bytes from
    // 0x80 up are negative where char is signed, so they must not index a table directly.
    const char* badHex[] = {"0", "abc", "0g", "\x80\x80", "-1", " 1"};
    for (const char* text : badHex)
        EXPECT_EQ(HexDecode(out, text, static_cast<int>(std::strlen(text))), 0) << text;
    EXPECT_EQ(HexDecode(nullptr, "00", 2), 0);

    const char* badBase32[] = {
        "MZXW6YT",          // not a multiple of 8
        "MZXW6YT\x80",      // byte >= 128
        "MZXW6Y1B",         // '1' is outside the alphabet
        "M=XW6YTB",         // '=' inside the text
        "MZ=====",          // bad length
        "MZXW6YT=MZXW6YTB", // padding before the last group
        "MZ======MZXW6YTB",
        "MZX=====", // 5 padding characters never occur
        "M=======", // nor 7
        "========",
    };
    for (const char* text : badBase32)
        EXPECT_EQ(Base32Decode(out, text, static_cast<int>(std::strlen(text))), 0) << text;

    // The characters - and _ belong to the URL variant of the alphabet and are refused, as are
    // spaces and line ends. "Z===" carries only six bits, less than one byte.
    const char* badBase64[] = {
        "Zm9",      "Zm9v\xff\xff\xff\xff",
        "Zm9\xc3",  "Zm-v",
        "Zm_v",     "Z===",
        "====",     "Z=9v",
        "Zg==Zm9v", "Zm 9",
        "Zm9v\n",
    };
    for (const char* text : badBase64)
    {
        const int length = static_cast<int>(std::strlen(text));
        EXPECT_EQ(Base64GetDecodedSize(text, length), 0) << text;
        EXPECT_EQ(Base64Decode(out, text), 0) << text;
        int count = -1;
        // A count of 0 would also fit an empty text; the null pointer marks the failure, and the
        // count variable stays untouched.
        EXPECT_EQ(Base64DecodeNew(text, &count), nullptr) << text;
        EXPECT_EQ(count, -1);
    }
}
