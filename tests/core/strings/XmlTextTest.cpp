/*
 * Pins down how text is escaped for XML, how it is turned back, and how a single reference is
 * decoded. The table tests run whole strings through two small wrappers that make a null result
 * visible as "(null)". The last two tests call the decoders directly: these return a pointer just
 * past what they consumed, or null for a malformed reference, and hand the character over through
 * an out parameter.
 */
#include "core/strings/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Morvo::CoreUtilities;

namespace
{
std::string Escaped(const char* text)
{
    // The result is a new array that belongs to the caller, so it needs delete[].
    const std::unique_ptr<char[]> result(EscapeXmlText(text));
    return result ? result.get() : "(null)";
}

std::string Unescaped(const char* text)
{
    const std::unique_ptr<char[]> result(UnescapeXmlText(text));
    return result ? result.get() : "(null)";
}
} // namespace

TEST(XmlTextTest, EscapeTable)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    // Complete hexadecimal references pass unchanged, but a named or decimal one has its ampersand
    // escaped again.
    const Case cases[] = {
        {"a<b & c", "a&lt;b &amp; c"},
        {"x&#x41;y", "x&#x41;y"},
        {"&#x4a;&#xFF;", "&#x4a;&#xFF;"},
        {"\t", "&#x09;"},
        {"\x1f\n", "&#x1F;&#x0A;"},
        {"\"q\" 'a' >", "&quot;q&quot; &apos;a&apos; &gt;"},
        {"\xc2\xb5s", "\xc2\xb5s"},
        {"&lt;", "&amp;lt;"},
        {"&#65;", "&amp;#65;"},
        // A reference that is not well formed is escaped, so no markup passes.
        {"&#x\"/><i>", "&amp;#x&quot;/&gt;&lt;i&gt;"},
        {"&#x41\"<", "&amp;#x41&quot;&lt;"},
        {"&#x;", "&amp;#x;"},
        {"&#xg;", "&amp;#xg;"},
        {"&#x41", "&amp;#x41"},
        {"&", "&amp;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Escaped(c.text), c.escaped) << c.text;
    EXPECT_EQ(Escaped(nullptr), "(null)");
    EXPECT_EQ(Escaped(""), "(null)");
}

TEST(XmlTextTest, UnescapeTable)
{
    struct Case
    {
        const char* text;
        const char* unescaped;
    };
    // A wrong digit ends the text instead of being copied: of "ab&#6z;cd" only "ab" remains.
    const Case cases[] = {
        {"a&lt;b&#65;&#x42;", "a<bAB"},
        {"x&y", "x&y"},
        {"ab&#6z;cd", "ab"},
        {"&amp;&gt;&quot;&apos;", "&>\"'"},
        {"&AMP;", "&AMP;"},
        {"&#x;", "(null)"}, // no digits give code 0, which ends the text
        {"&#x", "(null)"},
        {"a&#x", "a"},
        {"a&#", "a&#"},
        {"a&#12", "a"},
        {"", "(null)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Unescaped(c.text), c.unescaped) << c.text;
    EXPECT_EQ(Unescaped(nullptr), "(null)");
}

TEST(XmlTextTest, NumericReferencesKeepTheLowEightBits)
{
    // Starts at a value other than the expected 0, so the check proves that the character was
    // written: 256 mod 256 is 0.
    char c = 1;
    int count = 0;
    const char* text = "&#256;rest";
    EXPECT_EQ(DecodeXmlReference(text, &c, &count), text + 6);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(count, 1);

    // Far more digits than any integer holds: no overflow, the low 8 bits of
    // 10^40 + 65 (which is 65 mod 256) and of 0x...141 remain.
    const std::string decimal = "&#1" + std::string(39, '0') + "65;";
    EXPECT_NE(DecodeXmlReference(decimal.c_str(), &c, &count), nullptr);
    EXPECT_EQ(static_cast<unsigned char>(c), 65u);
    const std::string hex = "&#x" + std::string(40, 'F') + "41;";
    EXPECT_EQ(DecodeXmlReference(hex.c_str(), &c, &count), hex.c_str() + hex.size());
    EXPECT_EQ(c, 'A');
}

TEST(XmlTextTest, DecodeCharacterStepsOverPlainCharactersAndReferences)
{
    const char* text = "a&gt;";
    char c = 0;
    int count = 0;
    const char* next = DecodeXmlCharacter(text, &c, &count);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(next, text + 1);
    next = DecodeXmlCharacter(next, &c, &count);
    EXPECT_EQ(c, '>');
    EXPECT_EQ(count, 1);
    EXPECT_EQ(next, text + 5);
    // The letter a is a digit only in hexadecimal, so this decimal reference is refused.
    EXPECT_EQ(DecodeXmlReference("&#1a;", &c, &count), nullptr);
}
