/*
 * Feeds transport snapshots to an instance through the C call setTransport and reads them back
 * through the process's transport accessor. Each test starts from Full(), where everything is
 * marked valid, changes a few fields and sets the result, which replaces the previous snapshot.
 * The bar tests go through BarStart, which turns a beat and a remainder back into the tick where
 * the bar began, so the answer can be compared with a position known beforehand.
 */
#include "KitFixture.h"

using namespace KitTest;

namespace
{

constexpr int64_t kQuarter = RTK_TICKS_PER_QUARTER;

class TransportAccessorTest : public KitFixture
{
protected:
    RTKTransport Full() const
    {
        RTKTransport transport{};
        // Sets all eight valid bits, so a test can take away just the one it is about.
        transport.validMask = 0xFF;
        transport.tempo = 120.0;
        transport.meterNum = 4;
        transport.meterDen = 4;
        transport.running = 1;
        transport.loopOn = 1;
        transport.loopStartTicks = 2 * kQuarter;
        transport.loopEndTicks = 6 * kQuarter;
        transport.runningSample = 48000;
        transport.stoppedSample = 100;
        // The tick position belongs to runningSample: sample 48000 lies two quarter notes into the
        // song. Queries for other samples are worked out from this pair.
        transport.ticks = 2 * kQuarter;
        return transport;
    }

    const RTASKit::CTransportAccessor& Accessor() const { return *process->transport; }

    // ASSERT_EQ needs a void function and leaves only this helper on failure. BarStart returns a
    // value, so it uses the EXPECT forms.
    void Set(const RTKTransport& transport) { ASSERT_EQ(api->setTransport(instance, &transport), RTK_OK); }

    // The bar start that the formula gives from the query's answer.
    int64_t BarStart(int64_t ticks, int32_t num, int32_t den)
    {
        RTKTransport transport = Full();
        transport.ticks = ticks;
        transport.meterNum = num;
        transport.meterDen = den;
        Set(transport);
        int32_t beat = 0;
        int64_t past = -1;
        // Asks at the snapshot's own sample, so the ticks are used as they are and the tempo plays
        // no part.
        EXPECT_EQ(Accessor().GetBarPosition(transport.runningSample, &beat, &past), RTK_OK);
        EXPECT_GE(beat, 1);
        EXPECT_GE(past, 0);
        EXPECT_LT(past, kQuarter);
        // Beats count from 1 and are quarter notes whatever the meter. In 7/8 at 6.75 quarters the
        // answer is beat 4 and a quarter of a beat past, so the bar starts at 6.75 - 3 - 0.25 =
        // 3.5 quarters.
        return ticks - (beat - 1) * kQuarter - past;
    }
};

} // namespace

TEST_F(TransportAccessorTest, AValidFullSnapshotAnswersEveryQuery)
{
    Set(Full());
    double tempo = 0;
    int32_t num = 0, den = 0;
    bool running = false, loop = false;
    int64_t a = 0, b = 0;
    EXPECT_EQ(Accessor().GetTempo(&tempo), RTK_OK);
    EXPECT_EQ(tempo, 120.0);
    EXPECT_EQ(Accessor().GetMeter(&num, &den), RTK_OK);
    // Checks both numbers at once: 4 * 10 + 4 is 44.
    EXPECT_EQ(num * 10 + den, 44);
    EXPECT_EQ(Accessor().IsTransportRunning(&running), RTK_OK);
    EXPECT_TRUE(running);
    EXPECT_EQ(Accessor().GetLoop(&loop, &a, &b), RTK_OK);
    EXPECT_TRUE(loop);
    EXPECT_EQ(b - a, 4 * kQuarter);
    EXPECT_EQ(Accessor().GetRunningSamplePosition(&a), RTK_OK);
    EXPECT_EQ(a, 48000);
    EXPECT_EQ(Accessor().GetStoppedSamplePosition(&a), RTK_OK);
    EXPECT_EQ(a, 100);
    EXPECT_EQ(Accessor().GetTickPosition(&a), RTK_OK);
    EXPECT_EQ(a, 2 * kQuarter);
}

TEST_F(TransportAccessorTest, EachValidBitFailsOnlyItsQuery)
{
    // Query index -> the bits it needs.
    const auto run = [this](int query) {
        double d;
        int32_t i, j;
        bool f;
        int64_t a, b;
        switch (query) {
        case 0: return Accessor().GetTempo(&d);
        case 1: return Accessor().GetMeter(&i, &j);
        case 2: return Accessor().IsTransportRunning(&f);
        case 3: return Accessor().GetLoop(&f, &a, &b);
        case 4: return Accessor().GetRunningSamplePosition(&a);
        case 5: return Accessor().GetStoppedSamplePosition(&a);
        case 6: return Accessor().GetTickPosition(&a);
        // Position 48000 equals the snapshot's running sample, so this query needs no tempo and
        // must still succeed when the tempo bit is cleared.
        default: return Accessor().GetBarPosition(48000, &i, &a);
        }
    };
    const uint32_t needs[8] = {RTK_TR_TEMPO,        RTK_TR_METER,
                               RTK_TR_RUNNING,      RTK_TR_LOOP,
                               RTK_TR_RUNNING_POS,  RTK_TR_STOPPED_POS,
                               RTK_TR_TICKS,        RTK_TR_TICKS | RTK_TR_METER | RTK_TR_BAR};
    // Clears one bit at a time and runs all eight queries. A query must fail exactly when the
    // cleared bit is among those it needs, so the loop also catches a query that depends on too
    // much.
    for (int bit = 0; bit < 8; ++bit) {
        RTKTransport transport = Full();
        transport.validMask &= ~(1u << bit);
        Set(transport);
        for (int query = 0; query < 8; ++query) {
            SCOPED_TRACE(testing::Message() << "bit " << bit << ", query " << query);
            const bool fails = (needs[query] & (1u << bit)) != 0;
            EXPECT_EQ(run(query), fails ? RTK_ERR_NO_TRANSPORT : RTK_OK);
        }
    }
}

TEST_F(TransportAccessorTest, BarQueryGivesTheBarStartThroughTheFormula)
{
    struct Case
    {
        const char* what;
        int32_t num, den;
        int64_t barStart, offset;
    };
    // A bar lasts num * 4 / den quarters, so 7/8 gives 3.5 and the fifth bar starts at 14. The
    // negative starts need rounding downwards: in 4/4 the tick -quarter + 9 belongs to the bar at
    // -4 quarters, on beat 4 with 9 ticks past.
    const Case cases[] = {
        {"4/4 bar 1", 4, 4, 0, 3 * kQuarter + 5},
        {"4/4 bar 3", 4, 4, 8 * kQuarter, kQuarter + 17},
        {"6/8 bar 2", 6, 8, 3 * kQuarter, 2 * kQuarter + 1},
        {"7/8 bar 2", 7, 8, 7 * kQuarter / 2, 3 * kQuarter + kQuarter / 4},
        {"7/8 bar 5", 7, 8, 4 * 7 * kQuarter / 2, 0},
        {"4/4 before zero", 4, 4, -4 * kQuarter, 3 * kQuarter + 9},
        {"7/8 before zero", 7, 8, -7 * kQuarter / 2, kQuarter / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BarStart(c.barStart + c.offset, c.num, c.den), c.barStart);
    }
}

TEST_F(TransportAccessorTest, BarQueryMovesOtherPositionsAtTheTempo)
{
    Set(Full());
    int32_t beat = 0;
    int64_t past = 0;
    // 120 bpm at 48 kHz: a quarter note is 24000 samples.
    ASSERT_EQ(Accessor().GetBarPosition(48000 + 24000 + 12000, &beat, &past), RTK_OK);
    EXPECT_EQ(beat, 4);
    EXPECT_EQ(past, kQuarter / 2);

    RTKTransport transport = Full();
    // A meter without beats has no bar length, so the query reports a range error.
    transport.meterNum = 0;
    Set(transport);
    EXPECT_EQ(Accessor().GetBarPosition(48000, &beat, &past), RTK_ERR_RANGE);
    transport = Full();
    // Moving back 48000 samples at this tempo gives a tick count far outside 64 bits, which must
    // be reported and not converted.
    transport.tempo = 1e300;
    Set(transport);
    EXPECT_EQ(Accessor().GetBarPosition(0, &beat, &past), RTK_ERR_RANGE);
}
