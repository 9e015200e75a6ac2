/*
 * Tests how channel and bus descriptions are built, copied, compared and queried. Configurations
 * are flattened to short strings so that a whole layout can be checked at once. The process info
 * tests add a list of alternative configurations beside the object's own one, and check how the
 * default is chosen and how own counts and buses are derived from the list. The last test covers
 * lookups by bus index, including indices outside the list.
 */
#include "dsp/io/CProcessInfo.h"
#include "dsp/io/IOConfigurationFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvo::Audio::DSP;

namespace
{
// "name:first+count" per bus, in order.
std::string Buses(const Morvo::Containers::IConstVector<IBusInfo>& buses)
{
    std::string text;
    for (int i = 0; i < buses.GetCount(); ++i)
    {
        const IBusInfo& bus = buses.Get(i);
        text += std::string(i ? " " : "") + bus.GetName() + ":" + std::to_string(bus.GetFirstChannelIndex()) + "+" +
                std::to_string(bus.GetChannelsCount());
    }
    return text;
}

// Works for input and output records alike, as it needs nothing from them but GetName.
template <class I>
std::string Names(const Morvo::Containers::IConstVector<I>& records)
{
    std::string text;
    for (int i = 0; i < records.GetCount(); ++i)
        text += std::string(i ? " " : "") + records.Get(i).GetName();
    return text;
}

struct Layout
{
    std::string inputs;
    std::string outputs;
    std::string inputBuses;
    std::string outputBuses;
};

Layout LayoutOf(const IIOConfiguration& c)
{
    return {Names(c.GetInputs()), Names(c.GetOutputs()), Buses(c.GetInputBuses()), Buses(c.GetOutputBuses())};
}

// The four checks are non-fatal, so one run reports each part that differs; `what` tells the cases
// apart.
void ExpectLayout(const IIOConfiguration& c, const Layout& expected, const char* what)
{
    const Layout actual = LayoutOf(c);
    EXPECT_EQ(actual.inputs, expected.inputs) << what;
    EXPECT_EQ(actual.outputs, expected.outputs) << what;
    EXPECT_EQ(actual.inputBuses, expected.inputBuses) << what;
    EXPECT_EQ(actual.outputBuses, expected.outputBuses) << what;
}
} // namespace

// With the bus form the channels follow from the buses: 2 + 3 gives five inputs, and Aux starts at
// 2. With explicit counts the channel count stands on its own, so the same buses go with just two
// inputs. A bus count of 0 yields one default bus over all channels, provided there are any. A
// count of 1 with a null array yields a nameless bus of no channels.
TEST(CIOConfigurationTest, ConstructorsLayOutChannelsAndBuses)
{
    // The 7 and 9 turn up in no expected layout; the first channel of a bus is worked out from the
    // buses before it.
    const CBusInfo buses[] = {CBusInfo(2, "Main", 7), CBusInfo(3, "Aux", 9)};
    const CInputInfo inputs[] = {CInputInfo("L"), CInputInfo("R")};

    ExpectLayout(CIOConfiguration(2, 2), {"In In", "Out Out", "Input:0+2", "Output:0+2"}, "2 in, 2 out");
    ExpectLayout(CIOConfiguration(1, 0), {"In", "", "Input:0+1", ""}, "1 in, 0 out");
    ExpectLayout(CIOConfiguration(2, 0, "n", inputs), {"L R", "", "Input:0+2", ""}, "named inputs");
    ExpectLayout(CIOConfiguration(2, 1, buses, nullptr, "bus form"), {"In In In In In", "", "Main:0+2 Aux:2+3", ":0+0"},
                 "bus form");
    ExpectLayout(CIOConfiguration(2, 2, "explicit", nullptr, nullptr, 2, 0, buses, nullptr),
                 {"In In", "Out Out", "Main:0+2 Aux:2+3", "Output:0+2"}, "form 3");
    ExpectLayout(CIOConfiguration(2, 2, "counts only", nullptr, nullptr, 1, 0, nullptr, nullptr),
                 {"In In", "Out Out", ":0+0", "Output:0+2"}, "form 3 with default buses");
    ExpectLayout(CIOConfiguration(), {"", "", "", ""}, "default");

    const CIOConfiguration source(2, 2, "explicit", nullptr, nullptr, 2, 0, buses, nullptr);
    // The cast selects the constructor that takes the interface, so the copy is made through
    // IIOConfiguration.
    ExpectLayout(CIOConfiguration(static_cast<const IIOConfiguration&>(source)), LayoutOf(source), "copied");
    CIOConfiguration assigned(1, 0);
    assigned = source;
    ExpectLayout(assigned, LayoutOf(source), "assigned");
    EXPECT_STREQ(assigned.GetName(), "explicit");
    // Assigning a smaller configuration has to drop the surplus channels and the second bus.
    assigned = CIOConfiguration(1, 0);
    ExpectLayout(assigned, {"In", "", "Input:0+1", ""}, "assigned smaller");
}

TEST(CProcessInfoTest, FormsAndDefaults)
{
    const CProcessInfo block(2, 2);
    EXPECT_STREQ(block.GetName(), "Main");
    ExpectLayout(block, {"In In", "Out Out", "Input:0+2", "Output:0+2"}, "block");
    EXPECT_EQ(block.GetDefaultIOConfigurationIndex(), -1);

    const CIOConfiguration list[] = {CIOConfiguration(2, 2), CIOConfiguration(1, 4)};
    // The own counts are the largest of each side, taken separately: 2 inputs from the first entry
    // and 4 outputs from the second. This form makes no buses.
    const CProcessInfo largest(2, list, 1);
    EXPECT_STREQ(largest.GetName(), "Main");
    ExpectLayout(largest, {"In In", "Out Out Out Out", "", ""}, "form 5");
    EXPECT_EQ(largest.GetIOConfigurations().GetCount(), 2);
    // Addresses are compared because the default has to be the list's own element, not a copy of
    // it.
    EXPECT_EQ(&GetDefaultIOConfiguration(largest), &largest.GetIOConfigurations().Get(1));

    const CProcessInfo copy(largest);
    EXPECT_EQ(copy.GetDefaultIOConfigurationIndex(), 1);
    ExpectLayout(copy.GetIOConfigurations().Get(1), LayoutOf(list[1]), "copied list");
    const CProcessInfo withDefault(CIOConfiguration(1, 1, "Own"), 2, list, 5);
    EXPECT_STREQ(withDefault.GetName(), "Own");
    // An index outside the list gives the process info itself, as -1 does.
    EXPECT_EQ(&GetDefaultIOConfiguration(withDefault), &withDefault);
}

// Position 0 then stands for the process info itself, whose configuration index is -1. Positions
// outside the range, such as 3 and -2, also lead back to it.
TEST(CProcessInfoTest, AnEmptyListCountsAsTheOwnConfiguration)
{
    const CProcessInfo info(2, 2);
    EXPECT_EQ(GetIOConfigurationsCount(info), 1);
    EXPECT_EQ(&GetIOConfigurationAt(info, 0), &info);
    EXPECT_EQ(GetIOConfigurationIndex(info, 0), -1);
    EXPECT_EQ(&GetDefaultIOConfiguration(info), &info);
    EXPECT_EQ(&GetIOConfigurationOrDefault(info, 3), &info);
    EXPECT_EQ(&GetIOConfigurationOrDefault(info, -2), &info);
}

TEST(CProcessInfoTest, UpdatesTakeLargestCountsAndBestBuses)
{
    const CBusInfo two[] = {CBusInfo(1, "A"), CBusInfo(1, "B")};
    const CBusInfo wide[] = {CBusInfo(2, "W1"), CBusInfo(2, "W2")};
    const CBusInfo other[] = {CBusInfo(1, "C"), CBusInfo(1, "D")};
    struct Case
    {
        std::vector<CIOConfiguration> list;
        std::string inputBuses;
    };
    // More buses win first. With equal numbers of buses more channels win, so W1 and W2 with 4
    // beat A and B with 2. On a full tie the earlier entry stays. If no entry has an input bus,
    // the own bus is kept.
    const Case cases[] = {
        {{CIOConfiguration(1, 1), CIOConfiguration(2, 0, two, nullptr, "two")}, "A:0+1 B:1+1"},
        {{CIOConfiguration(2, 0, two, nullptr, "two"), CIOConfiguration(2, 0, wide, nullptr, "wide")},
         "W1:0+2 W2:2+2"},
        {{CIOConfiguration(2, 0, two, nullptr, "first"), CIOConfiguration(2, 0, other, nullptr, "second")},
         "A:0+1 B:1+1"},
        {{CIOConfiguration(0, 2)}, "Input:0+3"},
    };
    for (const Case& c : cases)
    {
        CProcessInfo info(static_cast<int>(c.list.size()), c.list.data(), -1);
        // The list form leaves the object without buses, so it is given a three-channel input bus
        // that the update can replace or keep. The configuration list survives this copy.
        info.Copy(static_cast<const IIOConfiguration&>(CIOConfiguration(3, 0, "Main")));
        info.UpdateDefaultBuses();
        EXPECT_EQ(Buses(info.GetInputBuses()), c.inputBuses);
    }

    const CIOConfiguration list[] = {CIOConfiguration(2, 1), CIOConfiguration(1, 3)};
    CProcessInfo info(CIOConfiguration(1, 1, "Main", nullptr, nullptr), 2, list, -1);
    info.UpdateDefaultChannelCounts();
    // The maxima may come from different entries: 2 inputs from the first, 3 outputs from the
    // second.
    EXPECT_EQ(info.GetInputs().GetCount(), 2);
    EXPECT_EQ(info.GetOutputs().GetCount(), 3);
    CProcessInfo empty(2, 2);
    empty.UpdateDefaultChannelCounts();
    // The own counts don't take part in the maximum, so an empty list brings them down to 0.
    EXPECT_EQ(empty.GetInputs().GetCount(), 0);
}

TEST(IOConfigurationFunctionsTest, BusLookupsAnswerNothingOutsideTheList)
{
    const CBusInfo buses[] = {CBusInfo(2, "Main"), CBusInfo(1, "Side")};
    const CIOConfiguration withBuses(2, 1, buses, nullptr, "");
    const CIOConfiguration noChannels(0, 0);
    // A side of channels without buses is one bus of them all.
    const CIOConfiguration sized[] = {CIOConfiguration(2, 2)};
    // Built from a list, so it has 2 outputs but no bus records; the lookups must then answer with
    // one bus of 2 channels.
    const CProcessInfo channelsOnly(1, sized, -1);
    EXPECT_EQ(channelsOnly.GetOutputBuses().GetCount(), 0);

    EXPECT_EQ(GetInputBusesCount(withBuses), 2);
    EXPECT_EQ(GetInputBusChannelsCount(withBuses, 1), 1);
    EXPECT_EQ(GetInputBusChannelsCount(withBuses, 2), 0);
    EXPECT_EQ(GetInputBusChannelsCount(withBuses, -1), 0);
    EXPECT_EQ(GetInputBus(withBuses, 2), nullptr);
    EXPECT_EQ(GetInputBus(withBuses, -1), nullptr);
    EXPECT_STREQ(GetInputBus(withBuses, 1)->GetName(), "Side");
    // The null output array still made one bus, so there is a record to return, with no channels
    // in it.
    EXPECT_EQ(GetOutputBus(withBuses, 0)->GetChannelsCount(), 0);

    EXPECT_EQ(GetInputBusesCount(noChannels), 0);
    EXPECT_EQ(GetInputBusChannelsCount(noChannels, 0), 0);
    EXPECT_EQ(GetOutputBusesCount(channelsOnly), 1);
    EXPECT_EQ(GetOutputBusChannelsCount(channelsOnly, 0), 2);
    EXPECT_EQ(GetOutputBusChannelsCount(channelsOnly, 1), 0);

    const CIOConfiguration list[] = {withBuses, CIOConfiguration(4, 4)};
    const CProcessInfo info(CIOConfiguration(1, 1), 2, list, 0);
    // The maxima run over the list. Bus 0 gives max(2, 4) = 4, while bus 1 exists in the first
    // entry alone and gives 1, a missing bus counting as 0.
    EXPECT_EQ(GetMaxInputBusesCount(info), 2);
    EXPECT_EQ(GetMaxOutputBusesCount(info), 1);
    EXPECT_EQ(GetMaxInputBusChannelsCount(info, 0), 4);
    EXPECT_EQ(GetMaxInputBusChannelsCount(info, 1), 1);
    EXPECT_EQ(GetMaxOutputBusChannelsCount(info, 0), 4);
    EXPECT_EQ(GetMaxOutputBusChannelsCount(info, -1), 0);
}
