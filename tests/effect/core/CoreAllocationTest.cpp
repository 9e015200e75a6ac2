#include "support/AllocationCounter.h"
#include "core/CoreHarness.h"

#include <gtest/gtest.h>

#include "dsp/properties/CFilterProperties.h"

#include <limits>
#include <memory>

using PluginsFilters::CVandrelCore;

// After Initialize, blocks with every kind of parameter change, the bad
// values included, blocks without changes and the output updates allocate
// nothing.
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
        // A block without changes takes the chunked path.
        f.harness.Run();
        f.core.UpdateOutputs();
        f.core.SyncOutputs();
        f.core.Reset();
        EXPECT_EQ(TestSupport::AllocationCount(), before) << index << " " << value;
    }
}

// A copy has arrays only as large as their contents; it must still raise
// the shift order without allocating.
TEST(VandrelCoreAllocation, CloneRaisesTheShiftOrderWithoutAllocating)
{
    EffectTests::CoreFixture f(2, 44100.0, 64);
    f.harness.Set(CVandrelCore::kShiftAmount, 3);
    f.harness.Run();
    std::unique_ptr<Morvo::Audio::DSP::IFilter> clone(f.core.Clone());
    Morvo::Audio::DSP::CFilterProperties properties;
    properties.SetDefaults(*clone);
    properties.GetParamsValues().SetValue(CVandrelCore::kShiftAmount, 100);
    properties.GetDirtyFlags(Morvo::Audio::DSP::kParamsKind).Get(CVandrelCore::kShiftAmount).SetDirty();
    const long before = TestSupport::AllocationCount();
    clone->UpdateProperties(properties);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(dynamic_cast<CVandrelCore&>(*clone).GetPhaseShifter().sections.GetCount(), 50);
}

// While the curve passes its input the output histogram reads the input
// one; it takes its counts over in the render path, at a chunk and at a
// ramp, without allocating.
TEST(VandrelCoreAllocation, OutputHistogramTakesItsCountsWithoutAllocating)
{
    EffectTests::CoreFixture f(2, 44100.0, 512);
    f.FillNoise(2);
    f.harness.Run();
    Morvo::Audio::DSP::CFilterProperties properties;
    properties.SetDefaults(f.core);
    properties.GetParamsValues().SetValue(CVandrelCore::kYPosUp, 0.5);
    properties.GetDirtyFlags(Morvo::Audio::DSP::kParamsKind).Get(CVandrelCore::kYPosUp).SetDirty();
    const long before = TestSupport::AllocationCount();
    f.core.UpdateProperties(properties);
    f.harness.Run(); // a chunk that differs
    f.core.Reset();
    f.harness.Set(CVandrelCore::kMix, 50);
    f.harness.Run(); // a ramp
    f.core.UpdateOutputs();
    f.core.SyncOutputs();
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}
