#include "support/AllocationCounter.h"
#include "core/CoreHarness.h"

#include <gtest/gtest.h>

#include <limits>

using PluginsFilters::CVandrelCore;

// After Initialize, blocks with every kind of parameter change, the bad
// values included, and the output updates allocate nothing.
TEST(VandrelCoreAllocation, ParameterChangesAndBlocksAllocateNothing)
{
    EffectTests::CoreFixture f(2, 48000.0, 256);
    f.FillNoise(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<int, double> changes[] = {
        {CVandrelCore::kOversample, 2},   {CVandrelCore::kShiftAmount, 100}, {CVandrelCore::kShiftFreq, 22000},
        {CVandrelCore::kDecimation, 8},   {CVandrelCore::kAntiAlias, 6},     {CVandrelCore::kBitDepth, 4},
        {CVandrelCore::kDrive, 11},       {CVandrelCore::kSymmetric, 0},     {CVandrelCore::kShapeMix, 50},
        {CVandrelCore::kOversample, 9},   {CVandrelCore::kShiftAmount, 1e6}, {CVandrelCore::kBitDepth, nan},
        {CVandrelCore::kDecimation, -3},  {CVandrelCore::kShiftAmount, 3},   {CVandrelCore::kMix, 40}};
    for (const auto& [index, value] : changes)
    {
        f.harness.Set(index, value);
        const long before = TestSupport::AllocationCount();
        f.harness.Run();
        f.core.UpdateOutputs();
        f.core.SyncOutputs();
        f.core.Reset();
        EXPECT_EQ(TestSupport::AllocationCount(), before) << index << " " << value;
    }
}
