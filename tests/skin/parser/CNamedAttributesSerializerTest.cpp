/*
 * Checks that a list of named attributes survives being written to a data object and read back.
 * The tests look at the written XML itself, at a full round trip, and at how a read treats the
 * pairs already in the target, which differs between full and incremental streams.
 */
#include "skin/parser/CNamedAttributesSerializer.h"

#include "core/containers/CNamedAttributes.h"
#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Morvo::AppEngine;
using Morvo::Containers::CNamedAttributes;
using Morvo::Serialization::CXmlDataObject;

TEST(CNamedAttributesSerializerTest, WritesPairsSortedByName)
{
    CNamedAttributes attributes;
    attributes.SetValue("b", "2");
    attributes.SetValue("a", "1");
    CXmlDataObject stream("Root", 0);
    ASSERT_TRUE(CNamedAttributesSerializer(attributes).SerializeTo(stream));
    char* text = nullptr;
    ASSERT_TRUE(stream.GetText(text));
    const std::string xml(text);
    // GetText hands over an array the caller must free, so the text is copied first.
    delete[] text;
    EXPECT_NE(xml.find("namedValues"), std::string::npos) << xml;
    const size_t item0 = xml.find("item0");
    ASSERT_NE(item0, std::string::npos) << xml;
    // The pairs were set as b, then a. Finding "a" before both "b" and item1 shows that it was
    // written as the first item.
    EXPECT_LT(xml.find("\"a\"", item0), xml.find("\"b\"", item0)) << xml;
    EXPECT_LT(xml.find("\"a\"", item0), xml.find("item1")) << xml;
}

TEST(CNamedAttributesSerializerTest, RoundTripReplacesTheTargetPairs)
{
    CNamedAttributes source;
    source.SetValue("size", "40");
    // The literal is split because a C directly after \xB0 would be read as another hex digit.
    source.SetValue("unit", "\xC2\xB0"
                            "C");
    source.SetValue("empty", "");
    CXmlDataObject stream("Root", 0);
    ASSERT_TRUE(CSerializableNamedAttributes(source).SerializeTo(stream));

    CNamedAttributes target;
    target.SetValue("old", "x");
    ASSERT_TRUE(CSerializableNamedAttributes(target).DeSerializeFrom(stream));
    EXPECT_EQ(target.GetCount(), 3);
    EXPECT_STREQ(target.GetValue("unit"), "\xC2\xB0"
                                          "C");
    // An empty value must come back as an empty string, distinct from the null returned for an
    // absent name.
    EXPECT_STREQ(target.GetValue("empty"), "");
    EXPECT_EQ(target.GetValue("old"), nullptr);
}

TEST(CNamedAttributesSerializerTest, FailedFullReadEmptiesIncrementalReadKeeps)
{
    CNamedAttributes target;
    target.SetValue("kept", "1");
    CXmlDataObject empty("Root", 0);
    EXPECT_FALSE(CNamedAttributesDeSerializer(target).DeSerializeFrom(empty));
    EXPECT_EQ(target.GetCount(), 0);

    target.SetValue("kept", "1");
    Morvo::Serialization::CIncrementalMemDataObject previous;
    // Nothing was recorded as changed, so the read succeeds and leaves the pairs alone.
    Morvo::Serialization::CIncrementalMemDataObject changes(&previous, true, nullptr);
    EXPECT_TRUE(CNamedAttributesDeSerializer(target).DeSerializeFrom(changes));
    EXPECT_STREQ(target.GetValue("kept"), "1");
}
