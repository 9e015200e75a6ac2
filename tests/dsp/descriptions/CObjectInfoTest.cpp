/*
 * Checks a name and comment pair that reads null texts as empty and notifies its listeners.
 * Setters, assignment and Copy each notify once, whether or not the content differs, and listeners
 * stay with their object when it is copied.
 */
#include "DescriptionTestSupport.h"

#include "dsp/descriptions/CObjectInfo.h"

#include <gtest/gtest.h>

using Morvo::DataModel::CObjectInfo;
using DspTests::NotificationCounter;

TEST(CObjectInfoTest, NullTextsReadEmptyAndSettersAlwaysNotify)
{
    CObjectInfo info(nullptr, nullptr);
    EXPECT_STREQ(info.GetName(), "");
    EXPECT_STREQ(info.GetComment(), "");
    NotificationCounter counter(info.GetEventProvider());
    info.SetName("Gain");
    // This call and the two after it leave the content as it was, yet each one notifies.
    info.SetName(info.GetName());
    info.SetComment(info.GetComment());
    info.SetComment(nullptr);
    EXPECT_EQ(counter.count, 4);
    EXPECT_STREQ(info.GetName(), "Gain");
    EXPECT_STREQ(info.GetComment(), "");
}

TEST(CObjectInfoTest, CopiesAreEqualAndStartWithoutListeners)
{
    CObjectInfo source("Gain", "Output level");
    NotificationCounter sourceCounter(source.GetEventProvider());
    CObjectInfo copy(source);
    EXPECT_TRUE(copy.IsEqual(source));
    copy.SetName("Other");
    EXPECT_EQ(sourceCounter.count, 0);
    EXPECT_FALSE(copy.IsEqual(source));

    NotificationCounter copyCounter(copy.GetEventProvider());
    // The listener of copy survives the assignment and hears one notification for both texts.
    copy = source;
    EXPECT_EQ(copyCounter.count, 1);
    EXPECT_TRUE(copy.IsEqual(source));
    copy.Copy(copy);
    EXPECT_EQ(copyCounter.count, 2);
    EXPECT_STREQ(copy.GetName(), "Gain");
    // Equal names are not enough; the comments must match too.
    EXPECT_FALSE(CObjectInfo("Gain", "a").IsEqual(CObjectInfo("Gain", "b")));
}
