#include "chain/VandrelHarness.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

// After Initialize, blocks with ramped changes of the oversampling, the
// decimation, the phase shift and the switches, and the output updates,
// allocate nothing.
TEST(VandrelAllocation, RampedChangesAndOutputUpdatesAllocateNothing)
{
    EffectTests::VandrelFixture f;
    f.Run();
    const std::pair<const char*, double> changes[] = {
        {"Oversample", 2},   {"Decimation", 8},    {"Shift Amount", 60}, {"Oversample", 1},
        {"Side Chain", 4},   {"Side Chain", 2},    {"Destruction", 0},   {"Destruction", 1},
        {"Pre Enable", 0},   {"Post Enable", 0},   {"Limiter", 0},       {"G Ratio", 4},
        {"Pre P1 Gain", 6},  {"Post HC Slope", 4}, {"Pre Analysis", 1},  {"Decimation", 0},
        {"Shift Amount", 0}, {"Oversample", 0},    {"Pre Enable", 1},    {"Pre Comb Mix", 50}};
    for (const auto& [name, value] : changes)
    {
        f.Set(name, value);
        const long before = TestSupport::AllocationCount();
        f.Run();
        f.effect.UpdateOutputs();
        EXPECT_EQ(TestSupport::AllocationCount(), before) << name << " " << value;
    }
}

// A block whose output is not finite resets the members without allocating.
TEST(VandrelAllocation, ANonFiniteBlockResetsWithoutAllocating)
{
    EffectTests::VandrelFixture f;
    f.Set("Oversample", 2);
    f.Run(2);
    const long before = TestSupport::AllocationCount();
    f.harness.inputs->Get(0).GetData()[3] = std::numeric_limits<float>::quiet_NaN();
    f.harness.Run();
    f.Run(2);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(f.harness.Out(0, 0), f.harness.Out(0, 0));
}
