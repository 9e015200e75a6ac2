/*
 * Checks the transport snapshot built for a block from its sample position and the model's
 * settings. Position, sample rate and tempo give the musical position in ticks, at 960000 to a
 * quarter note; the other settings are passed through. While stopped, a fixed position replaces
 * that of the block. Bad tempos, meters and rates must not produce wild tick counts.
 */
#include "CTransportModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using VandrelHost::CTransportModel;

namespace
{

TEST(TransportModelTest, DefaultsPlayAt120InFourFour)
{
    CTransportModel model;
    model.SetSampleRate(48000.0);
    const RTKTransport start = model.ForBlock(0);
    EXPECT_EQ(start.validMask, 255u);
    EXPECT_EQ(start.tempo, 120.0);
    EXPECT_EQ(start.meterNum, 4);
    EXPECT_EQ(start.meterDen, 4);
    EXPECT_EQ(start.running, 1);
    EXPECT_EQ(start.loopOn, 0);
    EXPECT_EQ(start.ticks, 0);

    // Half a second at 120 bpm is one quarter note.
    const RTKTransport later = model.ForBlock(24000);
    EXPECT_EQ(later.runningSample, 24000);
    EXPECT_EQ(later.stoppedSample, 0);
    EXPECT_EQ(later.ticks, RTK_TICKS_PER_QUARTER);
}

TEST(TransportModelTest, TicksAreRoundedFromThePosition)
{
    struct Row
    {
        double rate;
        double bpm;
        int64_t position;
        int64_t ticks;
    };
    // Ticks are position / rate * bpm / 60 * 960000. One second at 93 bpm is 1.55 quarters, or
    // 1488000. Position 3 gives 131, where adding up three rounded single frames would give 132,
    // so ticks must come from the position itself. Negative positions give negative ticks.
    const Row rows[] = {
        {44100.0, 120.0, 1, 44},        // 43.54 rounds up
        {44100.0, 120.0, 3, 131},       // 130.61
        {44100.0, 93.0, 44100, 1488000},
        {96000.0, 60.0, -96000, -960000},
    };
    for (const Row& row : rows)
    {
        CTransportModel model;
        model.SetSampleRate(row.rate);
        model.SetTempo(row.bpm);
        EXPECT_EQ(model.ForBlock(row.position).ticks, row.ticks) << row.rate << " " << row.position;
    }
}

TEST(TransportModelTest, SettersReachTheSnapshot)
{
    CTransportModel model;
    model.SetSampleRate(44100.0);
    model.SetMeter(7, 8);
    model.SetLoop(true, 960000, 7680000);
    // Narrowing the mask doesn't blank the fields left out: meter and loop are still expected with
    // the values set above.
    model.SetValidMask(RTK_TR_TEMPO | RTK_TR_BAR);
    model.SetStopped(true, 22050);
    for (int64_t position : {0, 512, 100000})
    {
        const RTKTransport transport = model.ForBlock(position);
        EXPECT_EQ(transport.meterNum, 7);
        EXPECT_EQ(transport.meterDen, 8);
        EXPECT_EQ(transport.loopOn, 1);
        EXPECT_EQ(transport.loopStartTicks, 960000);
        EXPECT_EQ(transport.loopEndTicks, 7680000);
        EXPECT_EQ(transport.validMask, static_cast<uint32_t>(RTK_TR_TEMPO | RTK_TR_BAR));
        EXPECT_EQ(transport.running, 0);
        // Stopped, the play head does not move with the blocks.
        EXPECT_EQ(transport.stoppedSample, 22050);
        EXPECT_EQ(transport.runningSample, 22050);
        EXPECT_EQ(transport.ticks, RTK_TICKS_PER_QUARTER); // half a second
    }
    // Running again, the position follows the block and the stopped position returns to 0.
    model.SetStopped(false);
    EXPECT_EQ(model.ForBlock(512).runningSample, 512);
    EXPECT_EQ(model.ForBlock(512).stoppedSample, 0);
}

TEST(TransportModelTest, NonsenseIsPassedOnWithFiniteTicks)
{
    for (double tempo : {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), 1e300})
    {
        CTransportModel model;
        model.SetTempo(tempo);
        model.SetMeter(4, 0);
        const RTKTransport transport = model.ForBlock(1 << 20);
        // NaN is unequal to itself, so it needs its own check.
        EXPECT_TRUE(std::isnan(tempo) ? std::isnan(transport.tempo) : transport.tempo == tempo);
        EXPECT_EQ(transport.meterDen, 0);
        // Written as a negation so that NaN, for which both comparisons are false, is included.
        // The position is positive, so a positive tick count would be wrong for these tempos. For
        // 1e300 the ticks are left unchecked.
        if (!(tempo > 0.0 && tempo < 1e100))
        {
            EXPECT_LE(transport.ticks, 0);
        }
    }
    CTransportModel model;
    model.SetSampleRate(0.0);
    // A rate of 0 would mean dividing by zero; the result must be 0 ticks.
    EXPECT_EQ(model.ForBlock(1000).ticks, 0);
}

} // namespace
