/*
 * Repeats the cycle of writing the next properties, marking them dirty, computing variations and
 * committing, and expects the allocation counter to stand still. Setup and a first Commit run
 * before counting starts.
 */
#include "support/AllocationCounter.h"
#include "FakeFilter.h"

#include "dsp/properties/CFilterPropertiesVariations.h"

#include <gtest/gtest.h>

using namespace Morvo::Audio::DSP;

TEST(CFilterPropertiesVariationsAllocationTest, BlockCyclesAllocateNothingAfterSetup)
{
    const DspTests::FakeFilter filter(4, 2, 2);
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(filter, 2);
    variations.Commit();
    // An item made before counting: installing it is what the cycle does.
    auto* item = new Morvo::Core::RefCountItem<const char*, Morvo::Core::CCharString>("text");

    const long before = TestSupport::AllocationCount();
    for (int block = 0; block < 8; ++block)
    {
        CFilterProperties& next = variations.GetNextProperties();
        // The indexes wrap at 4 and 2, the filter's parameter and string counts, so slots are
        // written again in later blocks.
        next.GetParamsValues().SetValue(block % 4, block * 0.5);
        next.GetDirtyFlags(kParamsKind).Get(block % 4).SetDirty();
        next.GetStringsValues().SetValue(block % 2, *item);
        next.GetDirtyFlags(kStringsKind).Get(block % 2).SetDirty();
        variations.ComputeVariations(64 + block);
        variations.Commit();
    }
    // A cycle with no new writes must not allocate either.
    variations.ComputeVariations(64);
    variations.Commit();
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // Gives up the test's own reference, after the last reading.
    item->Release();
}
