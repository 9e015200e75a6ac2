/*
 * Drives gates, compressors, limiters and spectrum analyzers and checks that the allocation
 * counter stands still while they do so. Both helpers follow one pattern: a first block with an
 * output refresh and synchronisation, a reading of the counter, the work under test, then a second
 * reading that must equal the first. One helper keeps moving parameters, the other leaves them
 * alone and feeds mostly silence. The tests build each filter with two channels, to match the two
 * the harness is given.
 */
#include "support/AllocationCounter.h"

#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/filters/CBrickwallLimiter.h"
#include "dsp/filters/CSimpleDynamics.h"
#include "dsp/filters/CSpectrumAnalyzer.h"
#include "filters/BlockHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace Morvo::Audio::DSP;

namespace
{
// After a warm-up block and one output refresh: ramps of every parameter
// between two targets, silent blocks past the tail, output refreshes and
// synchronisations.
void ExpectNoAllocation(IFilter& filter, std::vector<double> low, std::vector<double> high)
{
    DspTests::CBlockHarness host(filter, 2, 44100.0, 256);
    host.Fill([](int c, int f) { return ((f * 31 + c) % 17) / 4.0 - 2.0; });
    host.Run();
    filter.UpdateOutputs();
    filter.SyncOutputs();
    // Read only after the warm-up, so storage taken on first use does not count.
    const long before = TestSupport::AllocationCount();
    for (int cycle = 0; cycle < 40; ++cycle)
    {
        // The length of `low` decides how many parameters move, so `high` needs at least as many
        // entries. Even cycles head for `high` and odd ones for `low`, so cycle 0 starts with
        // `high`.
        for (int i = 0; i < static_cast<int>(low.size()); ++i)
            host.Set(i, cycle % 2 ? low[i] : high[i]);
        // Cycles 0 to 29 carry sound, the last ten are silent. ProcessSilence is called on the
        // filter directly, so the variations are committed and detached from the block by hand
        // before the next cycle sets new ones.
        if (cycle < 30)
            host.Run();
        else
        {
            filter.ProcessSilence(host.block);
            host.variations.Commit();
            host.block.propertiesVariations = nullptr;
        }
        filter.UpdateOutputs();
        filter.SyncOutputs();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before) << filter.GetProductInfo().GetName();
}

// A block switched off from the start: silent blocks without changes
// through its tail and well past it, with output refreshes, then sound.
void ExpectQuietSilenceAllocatesNothing(IFilter& filter)
{
    DspTests::CBlockHarness host(filter, 2, 44100.0, 64);
    host.Run();
    filter.UpdateOutputs();
    filter.SyncOutputs();
    const long before = TestSupport::AllocationCount();
    // The division rounds down, and the 100 extra blocks more than cover the remainder: a tail of
    // 1000 frames gives 15 + 100 = 115 blocks, or 7360 frames.
    const int blocks = filter.GetTailLength() / 64 + 100;
    for (int b = 0; b < blocks; ++b)
    {
        filter.ProcessSilence(host.block);
        if (b % 10 == 0)
        {
            filter.UpdateOutputs();
            filter.SyncOutputs();
        }
    }
    // Samples between -0.5 and 0.5. This lies inside the counted stretch, so the first sound after
    // long silence must manage with the storage already there.
    host.Fill([](int c, int f) { return ((f * 31 + c) % 17) / 16.0 - 0.5; });
    host.Run();
    filter.UpdateOutputs();
    filter.SyncOutputs();
    EXPECT_EQ(TestSupport::AllocationCount(), before) << filter.GetProductInfo().GetName();
}
} // namespace

TEST(DynamicsAllocationTest, QuietSilenceAndTheSoundAfterAllocateNothing)
{
    Filters::CSimpleDynamics::CSettings settings;
    settings.channelsCount = 2;
    Filters::CSimpleGate gate(settings);
    ExpectQuietSilenceAllocatesNothing(gate);
    Filters::CSimpleCompressor compressor(settings);
    ExpectQuietSilenceAllocatesNothing(compressor);
    // Its stereo blocks without ramps bind their own streams.
    Filters::CBrickwallLimiter::CSettings limiterSettings;
    limiterSettings.channelsCount = 2;
    Filters::CBrickwallLimiter limiter(limiterSettings);
    ExpectQuietSilenceAllocatesNothing(limiter);
    Filters::CSpectrumAnalyzer::CSettings analyzerSettings;
    analyzerSettings.channelsCount = 2;
    for (bool merge : {false, true})
    {
        analyzerSettings.mergeChannels = merge;
        Filters::CSpectrumAnalyzer analyzer(analyzerSettings);
        ExpectQuietSilenceAllocatesNothing(analyzer);
    }
}

TEST(DynamicsAllocationTest, RenderPathsAllocateNothing)
{
    Filters::CSimpleDynamics::CSettings settings;
    settings.channelsCount = 2;
    Filters::CSimpleGate gate(settings);
    // Entry i of each list is a target for parameter i: the first goes to 0.0 on cycle 0, to -80.0
    // on cycle 1, and so on.
    ExpectNoAllocation(gate, {-80.0, 1.0, 0.0, 0.0}, {0.0, 30.0, 1000.0, 1.0});
    Filters::CSimpleCompressor compressor(settings);
    ExpectNoAllocation(compressor, {-60.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 1000.0, 1.0});

    Filters::CBrickwallLimiter::CSettings limiterSettings;
    limiterSettings.channelsCount = 2;
    Filters::CBrickwallLimiter limiter(limiterSettings);
    ExpectNoAllocation(limiter, {0.0, 0.0}, {5000.0, 30.0});

    // Everything but "Precision" and "Speed", which resize the frames.
    Filters::CSpectrumAnalyzer::CSettings analyzerSettings;
    analyzerSettings.channelsCount = 2;
    analyzerSettings.startOffset = -1.0;
    for (bool merge : {false, true})
    {
        analyzerSettings.mergeChannels = merge;
        Filters::CSpectrumAnalyzer analyzer(analyzerSettings);
        // The first two entries are equal in both lists, so parameters 0 and 1 keep one target
        // while 2 to 6 swing.
        ExpectNoAllocation(analyzer, {7.0, 100.0, 0.0, 0.0, 0.0, -120.0, 0.0},
                           {7.0, 100.0, 500.0, 3000.0, 60.0, -60.0, 80.0});
    }
}
