/*
 * Pins down how attribute texts turn into integers, colours, decimals and file paths, and what is
 * returned if the attribute is absent or unreadable. A test usually puts a single attribute into a
 * container through With and compares the accessor's answer with a table of cases. The decimal
 * test changes the locale of the whole process and has to put it back.
 */
#include "skin/parser/AttributeAccessors.h"

#include "core/containers/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

using namespace Morvo::AppEngine;
using Morvo::Containers::CNamedAttributes;

namespace
{
CNamedAttributes With(const char* name, const char* value)
{
    CNamedAttributes attributes;
    attributes.SetValue(name, value);
    return attributes;
}
} // namespace

TEST(AttributeAccessorsTest, IntegersFollowStrtolConsumption)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"  7", 7}, {"x7", -1}, {"0x10", 0}, {"12px", 12}, {"-3", -3}, {"", -1}, {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(GetIntAttribute(With("v", c.text), "v", -1), c.expected) << c.text;
    EXPECT_EQ(GetIntAttribute(CNamedAttributes(), "v", -1), -1);
}

TEST(AttributeAccessorsTest, ColoursReadHexAfterTheFirstCharacter)
{
    const SColor fallback{1, 2, 3};
    const struct
    {
        const char* text;
        SColor expected;
    } cases[] = {
        {"#FF8000", {255, 128, 0}}, {"#F80", {0, 15, 128}},      {"#zz", {0, 0, 0}},
        {"FF8000", fallback},       {"#1FF8000", {255, 128, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetColorAttribute(With("c", c.text), "c", fallback), c.expected) << c.text;
    EXPECT_EQ(GetColorAttribute(CNamedAttributes(), "c", fallback), fallback);
}

TEST(AttributeAccessorsTest, DecimalsIgnoreTheProcessLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (tools/setup generates it)";
    // The German locale writes decimals with a comma, so a parser that followed it would stop at
    // the point and read 0.
    const CNamedAttributes half = With("v", "0.5");
    EXPECT_EQ(GetDoubleAttribute(half, "v", 9.0), 0.5);
    EXPECT_EQ(GetFloatAttribute(half, "v", 9.0f), 0.5);
    EXPECT_EQ(GetDoubleAttribute(With("v", "abc"), "v", 9.0), 9.0);
    // The accessors must not get their result by switching the locale and leaving it switched.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "de_DE.UTF-8");
    std::setlocale(LC_ALL, before.c_str());
}

TEST(AttributeAccessorsTest, AttributeEqualsIsExact)
{
    const CNamedAttributes attributes = With("override", "true");
    EXPECT_TRUE(AttributeEquals(attributes, "override", "true"));
    EXPECT_FALSE(AttributeEquals(attributes, "override", "True"));
    EXPECT_FALSE(AttributeEquals(attributes, "absent", "true"));
}

TEST(AttributeAccessorsTest, FilePathsResolveRelativeValues)
{
    const struct
    {
        const char* value;
        const char* base;
        const char* expected;
    } cases[] = {
        {"img/knob.png", "/skins/", "/skins/img/knob.png"},
        {"img\\knob.png", "/skins", "/skins/img/knob.png"},
        {"/x.png", "/skins/", "/x.png"},
        {"knob.png", "", "knob.png"},
    };
    for (const auto& c : cases)
    {
        // The accessor returns a new array that the caller has to free, hence the owner for
        // char[].
        std::unique_ptr<char[]> path(GetFilePathAttribute(With("file", c.value), "file", c.base));
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(path.get(), c.expected) << c.value;
    }
    EXPECT_EQ(GetFilePathAttribute(CNamedAttributes(), "file", "/skins/"), nullptr);
}
