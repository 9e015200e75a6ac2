#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/RegisteredIds.h"

#include <gtest/gtest.h>

using namespace Morvo::Runtime;

namespace
{
// The foundation's registrations. This binary references none of their
// classes, so their object files are only present because the library is
// linked whole. Grows with the classes.
struct Registration
{
    const char* classId;
    const char* interfaceId;
};

const Registration kRegistrations[] = {
    {ClassIds::CDataBuffer, ClassIds::CDataBuffer},
    {ClassIds::Char, ClassIds::Char},
    {ClassIds::Float, ClassIds::Float},
    {ClassIds::Double, ClassIds::Double},
};
} // namespace

TEST(StaticRegistrationTest, EveryRegistrationOfTheFoundationIsPresentAndNoOther)
{
    for (const Registration& r : kRegistrations)
        EXPECT_TRUE(IsObjectFactoryRegistered(r.classId, r.interfaceId)) << r.classId;
    EXPECT_EQ(GetObjectsFactory().GetCount(), static_cast<int>(std::size(kRegistrations)));
}
