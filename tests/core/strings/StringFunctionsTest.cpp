/*
 * Checks the free functions on plain C strings: comparing, searching, parsing, changing case and
 * matching wildcards. Much of it concerns edge rules that differ between functions, such as
 * whether a result is an index or a count, and what null or an out-of-range start gives. The case
 * functions modify their argument in place, so those tests use writable arrays.
 */
#include "core/strings/StringFunctions.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Morvo::CoreUtilities;

TEST(StringFunctionsTest, NullTextsAreTolerated)
{
    EXPECT_EQ(StringLength(nullptr), 0);
    EXPECT_TRUE(StringEquals(nullptr, nullptr));
    // Null equals only null; it is not treated as an empty text here, although its length is 0.
    EXPECT_FALSE(StringEquals(nullptr, ""));
    EXPECT_FALSE(StringEquals("", nullptr));
    EXPECT_TRUE(StringEquals("abc", "abc"));
    EXPECT_FALSE(StringEquals("abc", "abC"));
    EXPECT_EQ(FindChar(nullptr, 'a', 0), -1);
    EXPECT_EQ(FindString(nullptr, "a", 0), -1);
    EXPECT_EQ(FindOneOf(nullptr, "a", 0), -1);
    EXPECT_EQ(ReverseFindChar(nullptr, 'a', 0), -1);
    int value = 7;
    // Nothing is consumed and the output keeps its value.
    EXPECT_EQ(ParseInt(nullptr, &value, 10), 0);
    EXPECT_EQ(value, 7);
    CapitalizeFirst(nullptr);
    MakeUpper(nullptr);
    MakeLower(nullptr);
    EXPECT_FALSE(HasWildcard(nullptr));
}

TEST(StringFunctionsTest, SearchesFollowTheirIndexRules)
{
    EXPECT_EQ(FindChar("a,b,c", ',', 2), 3);
    EXPECT_EQ(FindChar("abc", 0, 0), 3); // the terminator counts
    EXPECT_EQ(FindChar("abc", 'a', 9), -1);
    EXPECT_EQ(FindString("abcabc", "bc", 2), 4);
    EXPECT_EQ(FindString("abc", "c", 3), -1);
    // From index 1, "bc" precedes the semicolon, so the result is 2 although the semicolon is at
    // index 3.
    EXPECT_EQ(FindOneOf("abc;d", ";,", 1), 2); // a count from start, not an index
    EXPECT_EQ(FindOneOf("abc", ";", 3), -1);
    // 0 searches the whole text, unlike CCharString::ReverseFind.
    EXPECT_EQ(ReverseFindChar("a/b/c", '/', 0), 3);
    // The limit of 2 hides the slash at index 3, leaving the one at 1; a limit beyond the text
    // searches all of it.
    EXPECT_EQ(ReverseFindChar("a/b/c", '/', 2), 1);
    EXPECT_EQ(ReverseFindChar("a/b/c", '/', 99), 3);
    EXPECT_EQ(ReverseFindChar("abc", '/', 0), -1);
}

TEST(StringFunctionsTest, ParsingReportsConsumedCharacters)
{
    int i = 0;
    // The return value is the number of characters read, so a caller can go on behind the number;
    // 0 means that there was none.
    EXPECT_EQ(ParseInt("42px", &i, 10), 2);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(ParseInt("ff", &i, 16), 2);
    EXPECT_EQ(i, 255);
    EXPECT_EQ(ParseInt("x", &i, 10), 0);
    // All eleven digits are consumed even though the value is clamped.
    EXPECT_EQ(ParseInt("99999999999", &i, 10), 11);
    EXPECT_EQ(i, INT_MAX);
    double d = 0;
    EXPECT_EQ(ParseDouble("1.5e2 Hz", &d), 5);
    EXPECT_DOUBLE_EQ(d, 150.0);
}

TEST(StringFunctionsTest, CaseChangesTouchAsciiLettersOnly)
{
    char text[] = "gain \xc2\xb5s";
    CapitalizeFirst(text);
    EXPECT_STREQ(text, "Gain \xc2\xb5s");
    // The two bytes of the micro sign stay as they are, while the plain s after them changes.
    MakeUpper(text);
    EXPECT_STREQ(text, "GAIN \xc2\xb5S");
    MakeLower(text);
    EXPECT_STREQ(text, "gain \xc2\xb5s");
    char empty[] = "";
    CapitalizeFirst(empty);
    EXPECT_STREQ(empty, "");
}

TEST(StringFunctionsTest, WildcardMatchTable)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        char end;
        bool match;
    };
    // A star matches a run of any length, including none, and must be retried further on: "*bcd"
    // against "abcbcd" fails at the first "bc" and succeeds at the second. An end of 0 means the
    // normal terminator, and a null text or pattern acts as empty.
    const Case cases[] = {
        {"Gain.xml", "*.XML", false, 0, true},
        {"Gain.xml", "*.XML", true, 0, false},
        {"Gain.xml", "*.xml", true, 0, true},
        {"abc", "a*", true, 0, true},
        {"a", "a*", true, 0, true},
        {"ba", "a*", true, 0, false},
        {"", "", true, 0, true},
        {"x", "", true, 0, false},
        {"", "*", true, 0, true},
        {"", "**", true, 0, true},
        {"abc", "abc", true, 0, true},
        {"abc", "ab", true, 0, false},
        {"ab", "abc", true, 0, false},
        {"abcbcd", "*bcd", true, 0, true},
        {"aab", "*ab", true, 0, true},
        {"abcabd", "a*d", true, 0, true},
        {"abcabc", "a*b", true, 0, false},
        {"mississippi", "m*iss*ppi", true, 0, true},
        {"mississippi", "m*iss*x", true, 0, false},
        {"a;b", "a", true, ';', true},     // the end character ends the text
        {"ab;c", "a*;x", true, ';', true}, // ... and the pattern
        {"ab", "a", true, ';', false},
        {"\xc3\x84", "\xc3\xa4", false, 0, false}, // only A-Z are folded
        {"ABC", "a*C", false, 0, true},
        {nullptr, "", true, 0, true},
        {"x", nullptr, true, 0, false},
    };
    // Streaming a null char pointer is undefined, so the message substitutes a word for it.
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.caseSensitive, c.end), c.match)
            << (c.text ? c.text : "(null)") << " against " << (c.pattern ? c.pattern : "(null)");
    EXPECT_TRUE(HasWildcard("*.xml"));
    EXPECT_FALSE(HasWildcard("a.xml"));
}
