/*
 * Compares the global objects factory with two tables, the one here and the one from the math
 * tests. Each listed pair must be registered, and the total must match, so the tables and the
 * registrations can only change together.
 */
#include "math/MathRegistrations.h"

#include "core/runtime/CObjectsFactory.h"
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace Morvo::Runtime;

namespace
{
// The lookup takes both ids, so a class registered under a different interface counts as absent.
struct Registration
{
    const char* classId;
    const char* interfaceId;
};

// The registrations of the filter framework and its building blocks. Grows
// with the classes.
const Registration kRegistrations[] = {
    {ClassIds::CEmptyDynamicPropertyValue, InterfaceIds::IDynamicPropertyValue},
    {ClassIds::CBiquadGain, InterfaceIds::IFunction},
    {ClassIds::CBiquadPhaseShift, InterfaceIds::IFunction},
    {ClassIds::CMonoQuadGain, InterfaceIds::IFunction},
    {ClassIds::CMonoQuadPhaseShift, InterfaceIds::IFunction},
    {ClassIds::CFilterCascadeGainResponse, InterfaceIds::IFunction},
    {ClassIds::CCombFilterGain, InterfaceIds::IFunction},
};
} // namespace

TEST(DspRegistrationsTest, EveryRegistrationIsPresentAndNoOther)
{
    for (const Registration& r : kRegistrations)
        EXPECT_TRUE(IsObjectFactoryRegistered(r.classId, r.interfaceId)) << r.classId;
    for (const MathTests::Registration& r : MathTests::kRegistrations)
        EXPECT_TRUE(IsObjectFactoryRegistered(r.classId, r.interfaceId)) << r.classId;
    // The lookups above cannot notice an extra registration; the total can. It must be the seven
    // rows here plus the math table's rows.
    EXPECT_EQ(GetObjectsFactory().GetCount(),
              static_cast<int>(std::size(kRegistrations) + std::size(MathTests::kRegistrations)));
}
