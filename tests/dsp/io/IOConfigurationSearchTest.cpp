/*
 * Tests the search for the listed configuration that best fits a requested number of channels and
 * buses, and the step that writes the choice into the process settings. A table covers exact
 * matches, surplus channels, refusals and ties. The remaining tests check settings adjusted in
 * place and the values of newly made settings.
 */
#include "dsp/io/CProcessInfo.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/processing/CProcessSettings.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvo::Audio::DSP;

TEST(IOConfigurationSearchTest, FindsTheBestListedConfiguration)
{
    const CBusInfo one[] = {CBusInfo(2, "Main")};
    const CBusInfo two[] = {CBusInfo(2, "Main"), CBusInfo(0, "Side")};
    struct Case
    {
        const char* what;
        std::vector<CIOConfiguration> list;
        int inputs;
        int outputs;
        int inputBuses;
        int outputBuses;
        int expected;
    };
    // An entry with fewer channels than requested on either side is out. Among the others the
    // smallest surplus wins: for 2/2, the 3/3 entry leaves 1 per side and beats 6/6 with 4. A
    // surplus can be too large: 9/9 for 1/1 leaves 8 per side and is refused. Equal channel fits
    // are decided by buses, so a request for 3 input buses prefers the entry with 2 over the one
    // with 1.
    const Case cases[] = {
        {"exact", {CIOConfiguration(2, 2)}, 2, 2, 0, 0, 0},
        {"first exact", {CIOConfiguration(1, 1), CIOConfiguration(2, 2)}, 1, 1, 0, 0, 0},
        {"too few inputs", {CIOConfiguration(1, 1), CIOConfiguration(2, 2)}, 2, 1, 0, 0, 1},
        {"too many channels", {CIOConfiguration(1, 1), CIOConfiguration(2, 2)}, 4, 4, 0, 0, -1},
        {"smallest surplus", {CIOConfiguration(6, 6), CIOConfiguration(3, 3)}, 2, 2, 0, 0, 1},
        {"surplus past the own counts", {CIOConfiguration(9, 9)}, 1, 1, 0, 0, -1},
        {"own counts for -1", {CIOConfiguration(1, 1), CIOConfiguration(2, 2)}, -1, -1, 0, 0, 1},
        {"empty list", {}, 2, 2, 0, 0, -1},
        {"bus tie-break",
         {CIOConfiguration(1, 1, "", nullptr, nullptr, 1, 0, one, nullptr),
          CIOConfiguration(1, 1, "", nullptr, nullptr, 2, 0, two, nullptr)},
         1, 1, 3, 0, 1},
        {"tie keeps the earlier",
         {CIOConfiguration(3, 3, "", nullptr, nullptr, 1, 0, one, nullptr),
          CIOConfiguration(3, 3, "", nullptr, nullptr, 1, 0, one, nullptr)},
         2, 2, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The own configuration is 2/2 in each case; it supplies the counts when the request is
        // -1.
        const CProcessInfo info(CIOConfiguration(2, 2), static_cast<int>(c.list.size()),
                                c.list.empty() ? nullptr : c.list.data(), -1);
        EXPECT_EQ(FindIOConfiguration(info, c.inputs, c.outputs, c.inputBuses, c.outputBuses), c.expected) << c.what;
    }
}

TEST(IOConfigurationSearchTest, AdaptLimitsTheSettingsToTheChoice)
{
    const CIOConfiguration list[] = {CIOConfiguration(1, 1), CIOConfiguration(2, 2)};
    // Nothing listed has 8 inputs: the own 2-in configuration is chosen.
    CProcessSettings wide;
    wide.inputsCount = 8;
    wide.outputsCount = 2;
    AdaptSettingsToIOConfiguration(CProcessInfo(CIOConfiguration(2, 2), 2, list, -1), wide);
    EXPECT_EQ(wide.inputsCount, 2);
    EXPECT_EQ(wide.outputsCount, 2);
    // -1 marks the own configuration, since no list entry was chosen.
    EXPECT_EQ(wide.ioConfigurationIndex, -1);

    CProcessSettings exact;
    exact.inputsCount = 2;
    exact.outputsCount = 2;
    // The own 8/8 differs from the request, so the unchanged counts and index 1 must come from the
    // list.
    AdaptSettingsToIOConfiguration(CProcessInfo(CIOConfiguration(8, 8), 2, list, -1), exact);
    EXPECT_EQ(exact.ioConfigurationIndex, 1);
    EXPECT_EQ(exact.inputsCount, 2);
}

// The -1 counts and index match what the search and the process info use for "own configuration",
// so untouched settings select no list entry.
TEST(CProcessSettingsTest, DefaultsAreTheHostAdapterValues)
{
    const CProcessSettings settings;
    EXPECT_TRUE(settings.resetProperties);
    EXPECT_EQ(settings.maxBlockSize, -1);
    EXPECT_EQ(settings.variationsCapacity, 2);
    EXPECT_EQ(settings.ioConfigurationIndex, -1);
    EXPECT_EQ(settings.inputsCount, -1);
    EXPECT_EQ(settings.outputsCount, -1);
}
