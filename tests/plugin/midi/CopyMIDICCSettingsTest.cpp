/*
 * Tests copying controller settings between an output list and an input list of different lengths.
 * Items are paired by index up to the shorter length; a longer source loses its tail, and a longer
 * target keeps its own.
 */
#include "plugin/midi/CopyMIDICCSettings.h"
#include "plugin/midi/CMIDIController.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;

TEST(CopyMIDICCSettingsTest, CopiesTheCommonIndexesOnly)
{
    COutputMIDICCSettings three(3);
    for (int i = 0; i < 3; ++i)
    {
        IMIDICCSetting& setting = three.Get(i);
        setting.SetType(2);
        setting.SetChannel(i + 1);
        setting.SetMidiEnabled(true);
        setting.SetAutomationEnabled(true);
        setting.SetNumber(10 + i);
        setting.SetCurve(kExp2);
        setting.SetMin(-i);
        setting.SetMax(i);
    }
    CInputMIDICCSettings two(2);
    EventLog log;
    log.Watch(two.Get(1).GetChangedEvent(), "changed");
    CopyMIDICCSettings(three, two);
    EXPECT_EQ(two.GetCount(), 2);
    // Each item has eight values. Seven of them change on item 1, with one event for each.
    EXPECT_EQ(log.entries.size(), 7u); // the automation switch was on already
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(two.GetItem(i) == three.GetItem(i)) << i;

    COutputMIDICCSettings fresh(3);
    CopyMIDICCSettings(two, fresh);
    EXPECT_EQ(fresh.GetCount(), 3);
    EXPECT_TRUE(fresh.GetItem(1) == three.GetItem(1));
    // Index 2 has no partner in the shorter source, so it keeps its initial state.
    EXPECT_TRUE(fresh.GetItem(2) == CMIDICCSetting(false));
}
