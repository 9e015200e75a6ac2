/*
 * Tests the Butterworth cascade: second-order sections followed by a first-order stage, with
 * fractional orders blending the added stage in. Most tests build a processor through Prepared,
 * which sets the order before computing coefficients, then run samples through a channel or
 * inspect its state. Others set coefficients by hand to isolate one rule. Coefficients are shared
 * by all channels, while each channel keeps its own history.
 */
#include "dsp/algorithm/ButterworthFilterProc.h"
#include "dsp/functions/CBiquadFrequencyResponse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

using Morvo::Audio::DSP::Algorithm::ButterworthFilterProc;
using Morvo::Audio::DSP::Algorithm::TSectionCoefficients;
using Morvo::Audio::DSP::Algorithm::TSectionState;

namespace
{
constexpr double kPi = 3.141592653589793;
using Proc = ButterworthFilterProc<double>;

// A plain section for reference runs.
double RunSection(const TSectionCoefficients<double>& k, TSectionState<double>& s, double x)
{
    // The feedback terms are added, so a1 and a2 already carry their sign.
    const double y = k.b0 * x + k.b1 * s.x1 + k.b2 * s.x2 + k.a1 * s.y1 + k.a2 * s.y2;
    // The right side is built in full before the assignment, so the old x1 and y1 move on to x2
    // and y2.
    s = {x, s.x1, y, s.y1};
    return y;
}

Proc Prepared(int channels, int maxOrder, double order, double w)
{
    Proc proc(channels, maxOrder);
    proc.SetOrder(maxOrder);
    proc.SetFractionalOrder(order);
    proc.ComputeLowPass(w);
    return proc;
}
} // namespace

TEST(ButterworthFilterProcTest, OrderZeroPassesTheInput)
{
    Proc proc = Prepared(1, 8, 0.0, 0.3);
    EXPECT_EQ(proc.sections.GetCount(), 0);
    for (double x : {1.0, -0.5, 0.25})
    {
        double y = x;
        proc.ProcessSample(proc.channels[0], y);
        EXPECT_EQ(y, x);
    }
}

TEST(ButterworthFilterProcTest, WholeOrdersSetSectionsAndWeights)
{
    struct Case
    {
        double order;
        int sections;
        bool odd;
        double lastWeight;
        double firstOrderWeight;
    };
    // The order rounded up decides the layout: 3.25 counts as 4, giving two sections and no odd
    // stage, and 4.5 as 5, giving two sections and an odd stage. The fraction is the weight of the
    // newest stage, so at 3.25 the second section has 0.25 and the first-order stage keeps 0.75.
    const Case cases[] = {{1, 0, true, 0, 1}, {2, 1, false, 1, 0}, {3, 1, true, 0, 1},
                          {3.25, 2, false, 0.25, 0.75}, {4.5, 2, true, 0, 0.5}};
    for (const Case& c : cases)
    {
        Proc proc = Prepared(2, 8, c.order, 0.3);
        EXPECT_EQ(proc.sections.GetCount(), c.sections) << c.order;
        EXPECT_EQ(proc.oddStage, c.odd) << c.order;
        EXPECT_DOUBLE_EQ(proc.lastSectionWeight, c.lastWeight) << c.order;
        EXPECT_DOUBLE_EQ(proc.firstOrderWeight, c.firstOrderWeight) << c.order;
        EXPECT_DOUBLE_EQ(proc.poleAngleStep, kPi / c.order) << c.order;
    }
}

TEST(ButterworthFilterProcTest, SecondOrderLowPassIsThreeDecibelsDownAtItsCutOff)
{
    const Proc proc = Prepared(1, 2, 2.0, 2.0 * kPi * 1000.0 / 48000.0);
    Morvo::Audio::DSP::Functions::CBiquadGain gain;
    const auto& k = proc.sections[0];
    gain.inputCoeff0 = k.b0;
    gain.inputCoeff1 = k.b1;
    gain.inputCoeff2 = k.b2;
    // Copied without a change of sign, since the gain function uses the same convention for
    // feedback as the sections.
    gain.outputCoeff1 = k.a1;
    gain.outputCoeff2 = k.a2;
    gain.invSampleRate = 1.0 / 48000.0;
    EXPECT_NEAR(gain.Evaluate(1000.0), 1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(gain.Evaluate(0.0), 1.0, 1e-12);
}

TEST(ButterworthFilterProcTest, FractionalOrderCrossFadesTheAddedStages)
{
    Proc proc = Prepared(1, 8, 3.25, 0.4);
    TSectionState<double> s0, s1;
    double fx1 = 0.0, fy1 = 0.0;
    const double input[] = {1.0, 0.0, -0.5, 0.25, 0.0, 0.0, 0.75};
    for (double x : input)
    {
        const double u = RunSection(proc.sections[0], s0, x);
        // A quarter of u passes through the second section and three quarters go around it; the
        // shares add up to 1.
        const double z = 0.75 * u + RunSection(proc.sections[1], s1, 0.25 * u);
        // The first-order stage fades the other way: three quarters of z go through it and the
        // remaining quarter is added back in `expected`.
        const double v = 0.75 * z;
        const double f = proc.firstOrderB0 * v + proc.firstOrderB1 * fx1 + proc.firstOrderA1 * fy1;
        fx1 = v;
        fy1 = f;
        const double expected = 0.25 * z + f;

        double y = x;
        proc.ProcessSample(proc.channels[0], y);
        EXPECT_NEAR(y, expected, 1e-15);
    }
}

TEST(ButterworthFilterProcTest, RisingToAnOddOrderClearsTheFirstOrderState)
{
    struct Case
    {
        double from;
        double to;
        bool cleared;
    };
    // Order 4 does not use the first-order stage, so its old history must not sound when 5 brings
    // it in. Coming down from 6 the history is left alone, and 0.25 stays.
    for (const Case& c : {Case{4, 5, true}, Case{6, 5, false}})
    {
        Proc proc = Prepared(1, 8, c.from, 0.3);
        Proc::CChannelState& state = proc.channels[0];
        state.firstOrderX1 = 0.5;
        state.firstOrderY1 = 0.25;
        state.sections[0].y1 = 0.125;
        proc.SetFractionalOrder(c.to);
        EXPECT_EQ(state.firstOrderY1, c.cleared ? 0.0 : 0.25) << c.from;
        EXPECT_EQ(state.order, 5);
        // Kept sections keep their history.
        EXPECT_EQ(state.sections[0].y1, 0.125);
    }
}

TEST(ButterworthFilterProcTest, AddedSectionsStartFromZero)
{
    Proc proc = Prepared(1, 8, 8.0, 0.3);
    // Order 8 has four sections, so index 3 is the last. Order 4 keeps two, and the return to 8
    // must not bring back the 1.0 written here.
    proc.channels[0].sections[3].x1 = 1.0;
    proc.SetFractionalOrder(4.0);
    proc.SetFractionalOrder(8.0);
    ASSERT_EQ(proc.channels[0].sections.GetCount(), 4);
    EXPECT_EQ(proc.channels[0].sections[3].x1, 0.0);
}

TEST(ButterworthFilterProcTest, TinySectionOutputsAreStoredAsPositiveZero)
{
    Proc proc(1, 2);
    proc.SetOrder(2);
    // Passes its input unchanged and has no feedback, so the result depends only on how tiny
    // values are treated.
    proc.sections[0] = {1.0, 0.0, 0.0, 0.0, 0.0};
    double y = -1e-310;
    proc.ProcessSample(proc.channels[0], y);
    // Compares bits because -0.0 == 0.0 holds; a negative zero left by the negative input would
    // otherwise go unnoticed.
    EXPECT_EQ(std::bit_cast<uint64_t>(y), 0u);
    EXPECT_EQ(std::bit_cast<uint64_t>(proc.channels[0].sections[0].y1), 0u);
    // Very small but still a normal double, whose smallest is 2^-1022, so it must pass unchanged.
    y = 0x1p-1020;
    proc.ProcessSample(proc.channels[0], y);
    EXPECT_EQ(y, 0x1p-1020);
}

TEST(ButterworthFilterProcTest, SetOrderAloneRunsEverySectionAndSkipsTheOddStage)
{
    Proc proc(1, 3);
    proc.SetOrder(3);
    EXPECT_TRUE(proc.oddStage);
    EXPECT_EQ(proc.firstOrderWeight, 0.0);
    proc.sections[0] = {0.5, 0.0, 0.0, 0.0, 0.0};
    // Makes the odd stage easy to notice: at full weight it would turn the section's 0.5 into 1.5.
    proc.firstOrderB0 = 3.0;
    double y = 1.0;
    proc.ProcessSample(proc.channels[0], y);
    EXPECT_EQ(y, 0.5);
}

TEST(ButterworthFilterProcTest, ResetClearsHistoryButKeepsCoefficients)
{
    Proc proc = Prepared(2, 4, 3.0, 0.3);
    double y = 1.0;
    // Uses the second channel, so a Reset that stopped at the first would fail. Order 3 has one
    // section and the first-order stage, so both kinds of history are filled.
    proc.ProcessSample(proc.channels[1], y);
    const double b0 = proc.sections[0].b0;
    proc.Reset();
    EXPECT_EQ(proc.channels[1].sections[0].y1, 0.0);
    EXPECT_EQ(proc.channels[1].firstOrderY1, 0.0);
    EXPECT_EQ(proc.sections[0].b0, b0);
}
