/*
 * Checks that an excerpt is cut at a byte limit without splitting a UTF-8 character, and that it
 * gains an ellipsis only when something was cut off.
 */
#include "core/strings/TextExcerpt.h"

#include <gtest/gtest.h>

#include <string>

using Morvo::CoreUtilities::TextExcerpt;

TEST(TextExcerptTest, LongTextsAreCutAtACharacterBoundaryAndMarked)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct
    {
        std::string text;
        size_t max;
        std::string excerpt;
    } cases[] = {
        {"", 4, ""},
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd" + ellipsis},
        // "é" is two bytes: never split.
        {"abc\xC3\xA9z", 4, "abc" + ellipsis},
        {"abc\xC3\xA9z", 5, "abc\xC3\xA9" + ellipsis},
        {"\xE2\x82\xAC\xE2\x82\xAC", 2, ellipsis},
        {std::string(2000100, '1'), 200, std::string(200, '1') + ellipsis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextExcerpt(c.text, c.max), c.excerpt) << c.text.substr(0, 20) << " / " << c.max;
    EXPECT_EQ(TextExcerpt(static_cast<const char*>(nullptr)), "");
    // The default limit is 200 bytes: 300 characters come back as 200 plus the three bytes of the
    // ellipsis.
    EXPECT_EQ(TextExcerpt(std::string(300, 'x').c_str()).size(), 200u + ellipsis.size());
}
