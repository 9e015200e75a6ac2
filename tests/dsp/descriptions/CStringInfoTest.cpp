/*
 * Checks the descriptions of text and custom properties: their defaults, copies and change
 * notifications. A counter attached to the event provider of the description gives a running
 * total, so each expected count includes the calls before it. Passing an object its own current
 * value is tried in both tests, since the new value must be taken before the old one goes.
 */
#include "DescriptionTestSupport.h"

#include "dsp/descriptions/CCustomPropertyInfo.h"
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"
#include "dsp/descriptions/CStringInfo.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Objects;
using DspTests::NotificationCounter;

TEST(CStringInfoTest, DefaultTextNotifiesAlwaysAndCopiesOnce)
{
    CStringInfo info("Title", nullptr, nullptr);
    EXPECT_STREQ(info.GetDefault(), "");
    EXPECT_STREQ(info.GetComment(), "");
    NotificationCounter counter(info.GetEventProvider());
    info.SetDefault("text");
    // The argument points into the text being replaced. The unchanged text still counts as a
    // change, which makes two notifications.
    info.SetDefault(info.GetDefault());
    EXPECT_EQ(counter.count, 2);
    EXPECT_STREQ(info.GetDefault(), "text");

    CStringInfo other("Other", "c", "x");
    other.Copy(info);
    EXPECT_STREQ(other.GetDefault(), "text");
    CStringInfo copy(info);
    EXPECT_STREQ(copy.GetDefault(), "text");
    // The base's operations cover name and comment only.
    CStringInfo plain("Other", "c", "keep");
    // The cast picks the overload for the base interface by static type, so the default stays
    // "keep". Equality then holds despite different defaults.
    plain.Copy(static_cast<const Morvo::DataModel::IConstObjectInfo&>(info));
    EXPECT_STREQ(plain.GetDefault(), "keep");
    EXPECT_TRUE(plain.IsEqual(info));
}

namespace
{
// A value of another kind, to tell values apart.
class OtherValue : public IDynamicPropertyValue
{
public:
    const IDynamicObject* GetInterface(const char*) const override { return nullptr; }
    IDynamicObject* GetInterface(const char*) override { return nullptr; }
    const char* GetTypeId() const override { return "{other}"; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }
    // The value has no state, so a new object equals its source.
    IDynamicPropertyValue* Clone() const override { return new OtherValue; }
    // Equality rests on the dynamic type alone; an empty value therefore never equals this one.
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        return dynamic_cast<const OtherValue*>(&other) != nullptr;
    }
};
} // namespace

TEST(CCustomPropertyInfoTest, StartsEmptyAndCopiesClonesWithOneNotification)
{
    CCustomPropertyInfo info("Model", "comment", nullptr);
    EXPECT_EQ(info.GetAuxiliaryValue(), nullptr);
    EXPECT_TRUE(info.GetDefaultValue().Equals(CEmptyDynamicPropertyValue()));
    CCustomPropertyInfo copy(info);
    EXPECT_EQ(copy.GetAuxiliaryValue(), nullptr);
    EXPECT_STREQ(copy.GetName(), "Model");
    EXPECT_STREQ(copy.GetComment(), "comment");
    // Equal contents are not enough here: the copy must hold its own default value object.
    EXPECT_NE(&copy.GetDefaultValue(), &info.GetDefaultValue());

    OtherValue other;
    CCustomPropertyInfo target("T", nullptr, &other);
    ASSERT_NE(target.GetAuxiliaryValue(), nullptr);
    NotificationCounter counter(target.GetEventProvider());
    // Name, comment and both values change in this call, yet listeners hear of it once.
    target.Copy(info);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(target.GetAuxiliaryValue(), nullptr);
    EXPECT_STREQ(target.GetName(), "Model");

    target.SetDefaultValue(other);
    // The false argument keeps this setter quiet, so the count rises from 1 to 2 through
    // SetDefaultValue alone.
    target.SetAuxiliaryValue(&other, false);
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(target.GetDefaultValue().Equals(other));
    // Both self-assignments notify, taking the count from 2 to 4, and must leave the default and
    // auxiliary values alive.
    target.SetDefaultValue(target.GetDefaultValue());
    target.Copy(target);
    EXPECT_EQ(counter.count, 4);
    EXPECT_TRUE(target.GetDefaultValue().Equals(other));
    ASSERT_NE(target.GetAuxiliaryValue(), nullptr);
    target.SetAuxiliaryValue(nullptr);
    EXPECT_EQ(target.GetAuxiliaryValue(), nullptr);
    EXPECT_EQ(counter.count, 5);
}
