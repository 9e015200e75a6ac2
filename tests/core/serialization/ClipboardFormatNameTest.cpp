/*
 * Tests the text form of clipboard format names: a fixed prefix, an application name in brackets,
 * a dash and a data type. The cases go from joining the parts, through taking a name apart again,
 * to deciding whether a format can supply a wanted type. That last decision also consults the
 * object registry, so it needs a live ShapeRegistration.
 */
#include "ClipboardTestObjects.h"
#include "core/serialization/ClipboardFormatName.h"
#include "core/strings/CCharString.h"

#include <gtest/gtest.h>

#include <string>

using namespace ClipboardTest;

TEST(ClipboardFormatNameTest, NamesJoinPrefixApplicationSeparatorAndDataType)
{
    struct Case
    {
        const char* dataType;
        const char* application;
        const char* name;
    };
    const Case cases[] = {
        {"X", "A", "_OmbrelAudio_-[A]-X"},
        {nullptr, "PluginParamsMap", "_OmbrelAudio_-[PluginParamsMap]-"},
        {"{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}", nullptr, "_OmbrelAudio_-[]-{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}"},
        {nullptr, nullptr, "_OmbrelAudio_-[]-"},
    };
    for (const Case& c : cases)
    {
        // The old text shows that the call replaces the content of name and does not append to it.
        Morvo::Core::CCharString name("previous");
        MakeClipboardFormatName(c.dataType, c.application, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(ClipboardFormatNameTest, MatchingChecksPrefixAndApplicationUpToTheFirstSeparator)
{
    struct Case
    {
        const char* name;
        // null accepts whatever stands in the brackets, while "" accepts only empty brackets
        const char* application;
        const char* dataType; // null: no match
    };
    const Case cases[] = {
        {"_OmbrelAudio_-[A]-X", "A", "X"},
        {"_OmbrelAudio_-[A]-X", nullptr, "X"},
        {"_OmbrelAudio_-[A]-", "A", ""},
        {"_OmbrelAudio_-[]-X", "", "X"},
        {"_OmbrelAudio_-[A]-B]-X", "A", "B]-X"},
        {"_OmbrelAudio_-[A]-X", "B", nullptr},
        {"_OmbrelAudio_-[A]-X", "", nullptr},
        {"_OmbrelAudio_-[AB]-X", "A", nullptr},
        {"_OmbrelAudio_-[A]-X", "AB", nullptr},
        {"_OmbrelAudio_-[A]-B]-X", "A]-B", nullptr}, // an application holding "]-" never matches
        {"_OmbrelAudio_-[A", nullptr, nullptr},
        {"_OmbrelAudio_-[A]", nullptr, nullptr},
        {"_ombrelaudio_-[A]-X", nullptr, nullptr},
        {"x_OmbrelAudio_-[A]-X", nullptr, nullptr},
        {"Rich Text Format", nullptr, nullptr},
        {"", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.name ? c.name : "<null>") << " / "
                                        << (c.application ? c.application : "<null>"));
        const char* dataType = GetClipboardFormatDataType(c.name, c.application);
        EXPECT_EQ(MatchClipboardFormatName(c.name, c.application), c.dataType != nullptr);
        if (c.dataType)
        {
            ASSERT_NE(dataType, nullptr);
            EXPECT_STREQ(dataType, c.dataType);
            // The result points into the name passed in, not to a copy, so it is valid only as
            // long as that name. "_OmbrelAudio_-[A]-X" has 19 characters and a data type of 1, so
            // the pointer must be name + 18.
            EXPECT_EQ(dataType, c.name + std::string(c.name).size() - std::string(c.dataType).size());
        }
        else
        {
            EXPECT_EQ(dataType, nullptr);
        }
    }
}

TEST(ClipboardFormatNameTest, FormatMatchesItsDataTypeOrAClassRegisteredForIt)
{
    // Has to outlive the expectations below: byClass satisfies a request for the interface id only
    // through this registry entry.
    ShapeRegistration registration;
    const std::string byClass = std::string("_OmbrelAudio_-[A]-") + Square::ClassId;
    const std::string byInterface = std::string("_OmbrelAudio_-[A]-") + IShape::InterfaceId;
    EXPECT_TRUE(MatchesClipboardFormat(byClass.c_str(), IShape::InterfaceId, "A"));
    EXPECT_TRUE(MatchesClipboardFormat(byInterface.c_str(), IShape::InterfaceId, "A"));
    EXPECT_TRUE(MatchesClipboardFormat(byClass.c_str(), Square::ClassId, nullptr));
    // The relation runs one way: a format that names the interface does not satisfy a request for
    // one certain class.
    EXPECT_FALSE(MatchesClipboardFormat(byInterface.c_str(), Square::ClassId, "A"));
    EXPECT_FALSE(MatchesClipboardFormat(byClass.c_str(), IShape::InterfaceId, "B"));
    // A null data type accepts every ending, an empty one only an empty ending. The prefix is
    // still required, as the last expectation shows.
    EXPECT_TRUE(MatchesClipboardFormat("_OmbrelAudio_-[A]-anything", nullptr, "A"));
    EXPECT_FALSE(MatchesClipboardFormat("_OmbrelAudio_-[A]-anything", "", "A"));
    EXPECT_TRUE(MatchesClipboardFormat("_OmbrelAudio_-[A]-", "", "A"));
    EXPECT_FALSE(MatchesClipboardFormat("", nullptr, nullptr));
}
