/*
 * Checks product descriptions: which texts they return, how copies behave and when listeners hear
 * of a change. Setters compare first and notify only if the content differs. Assignment notifies
 * for each field that changes and once more at the end, so even an assignment without changes
 * sends one notification.
 */
#include "DescriptionTestSupport.h"

#include "dsp/descriptions/CFilterProductInfo.h"

#include <gtest/gtest.h>

using Morvo::Audio::DSP::CFilterProductInfo;
using DspTests::NotificationCounter;

TEST(CFilterProductInfoTest, ShortNameFallsBackToTheName)
{
    // An empty short name makes GetShortName return the name.
    CFilterProductInfo block("Maker", "Comb Filter", "1.0", "(c) Maker 2020", "", 13, "");
    EXPECT_STREQ(block.GetShortName(), "Comb Filter");
    CFilterProductInfo product("Maker", "Vandrel", "1.0", "(c)", nullptr, 5, "OM Vandrel");
    EXPECT_STREQ(product.GetShortName(), "OM Vandrel");
    EXPECT_STREQ(product.GetComment(), "");
    EXPECT_EQ(product.GetCategory(), 5);

    CFilterProductInfo copy(block);
    EXPECT_STREQ(copy.GetShortName(), "Comb Filter");
    copy.SetName("Renamed");
    // The copy's short name was already "Comb Filter" before the rename, so it does not follow the
    // new name.
    EXPECT_STREQ(copy.GetShortName(), "Comb Filter");
    EXPECT_STREQ(block.GetShortName(), "Comb Filter");
}

TEST(CFilterProductInfoTest, AssignmentNotifiesPerChangedFieldAndOnceAtTheEnd)
{
    CFilterProductInfo source("Maker", "Gate", "1.1", "(c)", "desc", 13, "");
    CFilterProductInfo target(source);
    NotificationCounter counter(target.GetEventProvider());
    target = source;
    // The fields are equal, so only the final notification arrives.
    EXPECT_EQ(counter.count, 1);
    source.SetCategory(4);
    target = source;
    // The category change and the final notification add two to the earlier one.
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(target.GetCategory(), 4);

    CFilterProductInfo empty;
    NotificationCounter emptyCounter(empty.GetEventProvider());
    // The cast selects the assignment that takes the interface.
    empty = static_cast<const Morvo::Audio::DSP::IConstFilterProductInfo&>(source);
    // description, copyright, manufacturer, name, short name, version and
    // category changed, then the final notification.
    EXPECT_EQ(emptyCounter.count, 8);
    EXPECT_STREQ(empty.GetVersion(), "1.1");
    EXPECT_STREQ(empty.GetManufacturer(), "Maker");
    EXPECT_STREQ(empty.GetCopyright(), "(c)");
    EXPECT_STREQ(empty.GetComment(), "desc");
}

TEST(CFilterProductInfoTest, SettersNotifyOnlyOnAChange)
{
    CFilterProductInfo info("Maker", "Gate", "1.0", "(c)", "", 13, "");
    NotificationCounter counter(info.GetEventProvider());
    info.SetCategory(13);
    info.SetName("Gate");
    info.SetName(info.GetName());
    info.SetVersion("1.0");
    // Null counts as the empty text already stored, so nothing changes.
    info.SetDescription(nullptr);
    EXPECT_EQ(counter.count, 0);
    // Four setters with new content give four notifications, and the explicit short name replaces
    // the fallback to "Gate".
    info.SetCategory(1);
    info.SetManufacturer("Other");
    info.SetShortName("G");
    info.SetCopyright("(c) 2021");
    EXPECT_EQ(counter.count, 4);
    EXPECT_STREQ(info.GetShortName(), "G");
}
