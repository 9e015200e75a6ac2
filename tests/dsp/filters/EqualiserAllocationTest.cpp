/*
 * Checks that Butterworth, shelf and peak filters allocate nothing while their parameters ramp,
 * once a first block and synchronisation are done. One helper does the driving and counting; the
 * test supplies each filter with two sets of targets.
 */
#include "support/AllocationCounter.h"

#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/filters/CButterworthFilter.h"
#include "dsp/filters/CPeakFilter.h"
#include "dsp/filters/CShelfFilter.h"
#include "filters/BlockHarness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Audio::DSP;

namespace
{
// Ramps every parameter between two targets block after block (the slope
// up to the maximum order) and counts allocations after a first block.
void ExpectNoAllocation(IFilter& filter, const double (&low)[3], const double (&high)[3])
{
    DspTests::CBlockHarness host(filter, 2, 44100.0, 256);
    host.Fill([](int c, int f) { return ((f * 31 + c) % 17) / 8.5 - 1.0; });
    // Taken from the filter itself, and must not exceed the three entries of `low` and `high`.
    const int count = filter.GetParamsInfo().GetCount();
    host.Run();
    // The curves take their storage on the first synchronisation.
    filter.SyncOutputs();
    const long before = TestSupport::AllocationCount();
    for (int cycle = 0; cycle < 6; ++cycle)
    {
        for (int i = 0; i < count; ++i)
            host.Set(i, cycle % 2 ? low[i] : high[i]);
        // Only cycle 4 is silent, with ramps pending toward `high`; cycle 5 then ramps back to
        // `low` with sound, so the return from silence is counted too.
        if (cycle != 4)
        {
            host.Run();
            continue;
        }
        filter.ProcessSilence(host.block);
        host.variations.Commit();
        host.block.propertiesVariations = nullptr;
    }
    filter.UpdateOutputs();
    filter.SyncOutputs();
    EXPECT_EQ(TestSupport::AllocationCount(), before) << filter.GetProductInfo().GetName();
}
} // namespace

TEST(EqualiserAllocationTest, RampsAllocateNothing)
{
    Filters::CButterworthFilter::CSettings butterworth;
    butterworth.channelsCount = 2;
    butterworth.maxOrder = 20;
    Filters::CButterworthLowPassFilter lowPass(butterworth);
    ExpectNoAllocation(lowPass, {100.0, 0.0, 0.0}, {20000.0, 20.0, 0.0});
    Filters::CButterworthHighPassFilter highPass(butterworth);
    // The second target falls from 20 to 1 while the first rises, the reverse of the low-pass
    // case, where both rise together.
    ExpectNoAllocation(highPass, {20.0, 20.0, 0.0}, {5000.0, 1.0, 0.0});

    Filters::CBiquadFilter::CSettings section;
    section.channelsCount = 2;
    Filters::CHighShelfFilter highShelf(section);
    ExpectNoAllocation(highShelf, {100.0, -40.0, 0.0}, {10000.0, 40.0, 0.0});
    Filters::CLowShelfFilter lowShelf(section);
    ExpectNoAllocation(lowShelf, {100.0, -40.0, 0.0}, {10000.0, 40.0, 0.0});
    Filters::CPeakFilter peak(section);
    ExpectNoAllocation(peak, {100.0, 0.1, -40.0}, {10000.0, 10.0, 40.0});
}
