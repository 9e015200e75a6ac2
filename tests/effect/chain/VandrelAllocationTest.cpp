#include "chain/VandrelHarness.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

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
