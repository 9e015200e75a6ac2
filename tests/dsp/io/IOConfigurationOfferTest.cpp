/*
 * Tests which of an effect's listed configurations are offered to a host. Channel counts are first
 * normalised, configurations with unsuitable buses are refused, and what remains is reduced to one
 * entry per main layout and sorted. Helpers build configurations from plain channel numbers and
 * turn the resulting index array into a std::vector that the tests can compare.
 */
#include "dsp/io/CProcessInfo.h"
#include "dsp/io/IOConfigurationFunctions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Morvo::Audio::DSP;

namespace
{
// Channels without any bus record, which the constructors never make.
class CBuslessConfiguration : public CIOConfiguration
{
public:
    CBuslessConfiguration(int inputs, int outputs) : CIOConfiguration(inputs, outputs)
    {
        InputBusRecords().SetCount(0);
        OutputBusRecords().SetCount(0);
    }
};

// Each number becomes one nameless bus; the channel totals follow from the buses.
CIOConfiguration WithBuses(std::vector<int> inputs, std::vector<int> outputs)
{
    std::vector<CBusInfo> in;
    std::vector<CBusInfo> out;
    for (int channels : inputs)
        in.emplace_back(channels, "");
    for (int channels : outputs)
        out.emplace_back(channels, "");
    return CIOConfiguration(static_cast<int>(in.size()), static_cast<int>(out.size()), in.data(), out.data(),
                            "");
}

// The own configuration is empty, so the indices returned depend on the list alone.
std::vector<int> Offered(const std::vector<CIOConfiguration>& list)
{
    const CProcessInfo info(CIOConfiguration(), static_cast<int>(list.size()), list.data(), -1);
    const Morvo::Core::Array<int> indices = GetSupportedIOConfigurationIndices(info);
    std::vector<int> result;
    for (int i = 0; i < indices.GetCount(); ++i)
        result.push_back(indices[i]);
    return result;
}
} // namespace

// A side with no channels takes the count of the other side, as 0/6 becomes 6/6, and 0/0 becomes
// stereo. Counts that are both nonzero stay as they are, even when they differ.
TEST(IOConfigurationOfferTest, NormalisesChannelCounts)
{
    const std::pair<std::pair<int, int>, std::pair<int, int>> rows[] = {
        {{0, 0}, {2, 2}}, {{0, 6}, {6, 6}}, {{2, 0}, {2, 2}}, {{1, 0}, {1, 1}}, {{1, 2}, {1, 2}}};
    for (const auto& [given, expected] : rows)
    {
        int inputs = given.first;
        int outputs = given.second;
        NormalizeChannelCounts(inputs, outputs);
        EXPECT_EQ(std::make_pair(inputs, outputs), expected) << given.first << "/" << given.second;
    }
    int inputs = -1;
    int outputs = -1;
    GetIOConfigurationChannelCounts(CBuslessConfiguration(0, 6), inputs, outputs);
    EXPECT_EQ(inputs, 6);
    EXPECT_EQ(outputs, 6);
}

// Without buses the limit applies to each side's channel count: 8 passes, 9 fails. With buses it
// applies to each bus: two inputs of 9 pass although they total 18, but one of 10 fails. An empty
// bus on either side is refused too.
TEST(IOConfigurationOfferTest, RefusesWhatHostsCannotCarry)
{
    EXPECT_TRUE(IsConfigurationUsable(CBuslessConfiguration(8, 8)));
    EXPECT_FALSE(IsConfigurationUsable(CBuslessConfiguration(9, 2)));
    EXPECT_FALSE(IsConfigurationUsable(CBuslessConfiguration(2, 9)));
    EXPECT_TRUE(IsConfigurationUsable(WithBuses({9, 9}, {9})));
    EXPECT_FALSE(IsConfigurationUsable(WithBuses({2, 10}, {2})));
    EXPECT_FALSE(IsConfigurationUsable(WithBuses({2, 0}, {2})));
    EXPECT_FALSE(IsConfigurationUsable(WithBuses({2}, {0})));
    EXPECT_TRUE(HasSideChainInput(WithBuses({2, 2}, {2})));
    EXPECT_FALSE(HasSideChainInput(WithBuses({2}, {2})));
}

TEST(IOConfigurationOfferTest, OffersOneConfigurationPerMainLayout)
{
    // Mono in, stereo out, without and with a side chain: only the latter.
    EXPECT_EQ(Offered({WithBuses({1}, {2}), WithBuses({1, 1}, {2})}), std::vector<int>{1});
    // The same pair in reverse order, showing that the side chain decides and not the position.
    EXPECT_EQ(Offered({WithBuses({1, 1}, {2}), WithBuses({1}, {2})}), std::vector<int>{0});
    // Ordered by main inputs, then outputs; unusable ones left out.
    EXPECT_EQ(
        Offered({WithBuses({2, 2}, {2}), WithBuses({1, 1}, {1}), WithBuses({1}, {2}), WithBuses({12}, {12})}),
        (std::vector<int>{1, 2, 0}));
    // More output buses win a tie of side-chain presence.
    EXPECT_EQ(Offered({WithBuses({2}, {2}), WithBuses({2}, {2, 2})}), std::vector<int>{1});
    // An empty list still offers index 0, which stands for the process info's own configuration.
    EXPECT_EQ(Offered({}), std::vector<int>{0});
    // The effect's own list: mono and stereo, both with side chain.
    EXPECT_EQ(Offered({WithBuses({1, 1}, {1}), WithBuses({2, 2}, {2})}), (std::vector<int>{0, 1}));
}
