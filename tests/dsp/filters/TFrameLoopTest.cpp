/*
 * Checks the loop that carries audio streams frame by frame through a processor while filter
 * parameters ramp. Small recording types act as both owner and frame processor. Each test wires
 * streams into a CProcessBlock, runs Process, and compares the call trace, the written samples or
 * the number of frames. The block holds raw pointers, so the streams have to outlive the Process
 * calls.
 */
#include "dsp/filters/TFrameLoop.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>

using namespace Morvo::Audio::DSP;
using Morvo::Audio::DSP::Filters::TFrameLoop;

namespace
{
// Owner and frame processor at once: records the calls it gets in order and
// passes the frame through scaled by `factor`.
struct RecordingOwner
{
    int orders = 2;
    double factor = 1.0;
    std::string calls;

    void UpdateProperties(const IConstFilterProperties&) { calls += "U"; }
    int GetVariationOrdersCount() const { return orders; }
    void SetParamsAt(const Morvo::Containers::IConstValueVector<double>&, int index)
    {
        calls += "S" + std::to_string(index);
    }
    void ApplyVariation(int index) { calls += "A" + std::to_string(index); }
    void RefreshCoefficients() { calls += "R"; }
    void ProcessFrame(double* frame)
    {
        calls += "F";
        frame[0] *= factor;
    }
};

// A variations object whose parameter list holds `vectors` vectors.
std::unique_ptr<CFilterPropertiesVariations> VariationsWith(int vectors)
{
    auto variations = std::make_unique<CFilterPropertiesVariations>();
    variations->SetVariationsCount(vectors);
    return variations;
}
} // namespace

// Each frame is processed first, then the orders are applied from the highest index down to 0,
// then the coefficients may refresh. With exponent e the refresh falls on frames whose index has
// its low e bits clear: of four frames, e = 1 refreshes after 0 and 2, e = 2 after 0 alone. The S
// calls stop at the smaller of vectors and orders, so 3 vectors with 2 orders give S1 S2.
TEST(TFrameLoopTest, RampsOrdersFromHighToLowAndRefreshesOnTheMask)
{
    struct Case
    {
        int vectors, orders, exponent;
        const char* calls;
    } cases[] = {
        {0, 2, 0, "UFFFFU"},
        {1, 2, 0, "US1FA0RFA0RFA0RFA0RU"},
        {2, 2, 1, "US1S2FA1A0RFA1A0FA1A0RFA1A0U"},
        {3, 2, 2, "US1S2FA1A0RFA1A0FA1A0FA1A0U"},
        {2, 1, 0, "US1FA0RFA0RFA0RFA0RU"},
    };
    for (const Case& c : cases)
    {
        TFrameLoop<double> loop({1, 1, c.exponent});
        std::unique_ptr<CAudioStreams> in(CreateAudioStreams(1, 4));
        std::unique_ptr<CAudioStreams> out(CreateAudioStreams(1, 4));
        auto variations = VariationsWith(c.vectors);
        CProcessBlock block;
        block.inputs = in.get();
        block.outputs = out.get();
        block.samplesCount = 4;
        block.propertiesVariations = c.vectors > 0 ? variations.get() : nullptr;
        RecordingOwner owner;
        owner.orders = c.orders;
        loop.Process(owner, owner, block);
        // Without a variations object there are no property updates either, so four samples give
        // four bare F calls.
        EXPECT_EQ(owner.calls, c.vectors > 0 ? c.calls : "FFFF") << c.vectors << "," << c.orders;
    }
}

TEST(TFrameLoopTest, DoubleFramesAreNarrowedWithTinyValuesAsPositiveZero)
{
    TFrameLoop<double> loop({2, 3, 0});
    std::unique_ptr<CAudioStreams> in(CreateAudioStreams(2, 2));
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(3, 2));
    in->Get(0).GetData()[0] = -1e-30f;
    in->Get(0).GetData()[1] = 0.5f;
    // Stale data in an output that has no matching input; the loop has to overwrite it with
    // silence.
    out->Get(2).GetData()[0] = 9.0f;
    CProcessBlock block;
    block.inputs = in.get();
    block.outputs = out.get();
    block.samplesCount = 2;
    RecordingOwner owner;
    owner.factor = 1e-10;
    loop.Process(owner, owner, block);
    // -1e-30 * 1e-10 = -1e-40 is below the normal float range. The bits are compared because -0.0f
    // == 0.0f would also pass.
    EXPECT_EQ(std::bit_cast<uint32_t>(out->Get(0).GetConstData()[0]), 0u);
    EXPECT_FLOAT_EQ(out->Get(0).GetConstData()[1], 0.5e-10f);
    EXPECT_EQ(out->Get(2).GetConstData()[0], 0.0f);
}

TEST(TFrameLoopTest, NeverRunsPastAStreamOrIntoMissingStorage)
{
    TFrameLoop<float> loop({1, 1, 0});
    std::unique_ptr<CAudioStreams> in(CreateAudioStreams(1, 8));
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(1, 3));
    CProcessBlock block;
    block.inputs = in.get();
    block.outputs = out.get();
    block.samplesCount = 8;
    // Has no RefreshCoefficients, so Process must also compile for a processor without that
    // method.
    struct Counter
    {
        int frames = 0;
        void UpdateProperties(const IConstFilterProperties&) {}
        int GetVariationOrdersCount() const { return 1; }
        void SetParamsAt(const Morvo::Containers::IConstValueVector<double>&, int) {}
        void ApplyVariation(int) {}
        void ProcessFrame(float*) { ++frames; }
    } counter;
    loop.Process(counter, counter, block);
    EXPECT_EQ(counter.frames, 3);

    // The output stream has no sample storage here. Its frames still run, taking the count from 3
    // to 3 + 2 = 5.
    CAudioStreams empty(1);
    block.outputs = &empty;
    block.samplesCount = 2;
    loop.Process(counter, counter, block);
    EXPECT_EQ(counter.frames, 5);
}
