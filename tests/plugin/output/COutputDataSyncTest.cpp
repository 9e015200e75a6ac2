/*
 * Checks a counter that turns a sample rate and a refresh rate into a period in samples and
 * reports when enough audio has passed for the next refresh. Samples are added block by block, the
 * due state is read, and clearing it starts the count again. The cases cover ordinary rates, rates
 * that give no usable period, leftover samples and a rate change in the middle of a count.
 */
#include "plugin/output/COutputDataSync.h"

#include <gtest/gtest.h>

#include <limits>

using Morvo::Audio::DSP::COutputDataSync;

TEST(COutputDataSyncTest, PeriodIsTheSampleRateOverTheRefreshRate)
{
    // 44100 / 50 gives 882 samples. Zero and NaN rates give 0, a negative rate keeps its sign, and
    // 44100 / 1e-300, far beyond an int, is held at the largest int.
    const struct
    {
        double sampleRate;
        double refreshRate;
        int period;
    } cases[] = {
        {44100.0, 50.0, 882},
        {48000.0, 30.0, 1600},
        {44100.0, 7.0, 6300},
        {44100.0, 0.0, 0},
        {44100.0, -1.0, -44100},
        {44100.0, std::numeric_limits<double>::quiet_NaN(), 0},
        {44100.0, 1e-300, std::numeric_limits<int>::max()},
        {0.0, 50.0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.refreshRate);
        COutputDataSync sync;
        sync.SetRefreshRate(c.refreshRate);
        sync.SetSampleRate(c.sampleRate);
        EXPECT_EQ(sync.GetPeriod(), c.period);
    }
}

TEST(COutputDataSyncTest, DegenerateRatesAreAlwaysDue)
{
    for (double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    {
        COutputDataSync sync;
        sync.SetRefreshRate(rate);
        sync.SetSampleRate(44100.0);
        // A count of zero already reaches a period of 0 or -44100, so clearing cannot end the due
        // state.
        sync.ClearDue();
        EXPECT_TRUE(sync.IsRefreshDue()) << rate;
        sync.AddSamples(1);
        EXPECT_TRUE(sync.IsRefreshDue()) << rate;
    }
}

TEST(COutputDataSyncTest, BlocksMakeItDueAndClearingDropsTheRemainder)
{
    COutputDataSync sync;
    sync.SetRefreshRate(50.0);
    // Due holds from the start, with or without a sample rate, until the first ClearDue().
    EXPECT_TRUE(sync.IsRefreshDue());
    sync.SetSampleRate(44100.0);
    EXPECT_TRUE(sync.IsRefreshDue());
    sync.ClearDue();
    for (int round = 0; round < 3; ++round)
    {
        // One block of 512 stays below 882, two make 1024 and pass it.
        sync.AddSamples(512);
        EXPECT_FALSE(sync.IsRefreshDue());
        sync.AddSamples(512);
        EXPECT_TRUE(sync.IsRefreshDue());
        sync.ClearDue();
    }

    // 5000 samples are five periods and 590 over. One clear drops it all: with the 590 kept, the
    // next 881 would be due, but from zero they fall one short of 882.
    sync.AddSamples(5000);
    EXPECT_TRUE(sync.IsRefreshDue());
    sync.ClearDue();
    EXPECT_FALSE(sync.IsRefreshDue());
    sync.AddSamples(881);
    EXPECT_FALSE(sync.IsRefreshDue());
}

TEST(COutputDataSyncTest, NewRefreshRateKeepsTheCount)
{
    COutputDataSync sync;
    sync.SetRefreshRate(50.0);
    sync.SetSampleRate(44100.0);
    sync.ClearDue();
    sync.AddSamples(500);
    // 100 Hz halves the period to 441, which the 500 counted samples already pass. Back at 50 Hz
    // the same 500 are short of 882.
    sync.SetRefreshRate(100.0);
    EXPECT_DOUBLE_EQ(sync.GetRefreshRate(), 100.0);
    EXPECT_TRUE(sync.IsRefreshDue());
    sync.SetRefreshRate(50.0);
    EXPECT_FALSE(sync.IsRefreshDue());
}
