/*
 * Checks the object factory against the kRegistrations table and the library function templates
 * against their shared instances. The first test compares the two sets of entries, the second runs
 * an entry's optional check and then asks for the class under the other interfaces, and the third
 * works on the templates directly, without the factory.
 */
#include "MathRegistrations.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Runtime;
using namespace Morvo::Math;
using MathTests::kRegistrations;
using MathTests::Registration;

namespace
{
const char* const kInterfaces[] = {InterfaceIds::IFunction, InterfaceIds::IBinaryFunction,
                                   InterfaceIds::IConstant};
} // namespace

TEST(RegistrationsTest, EveryRegistrationIsPresentAndNoOther)
{
    for (const Registration& r : kRegistrations)
        EXPECT_TRUE(IsObjectFactoryRegistered(r.classId, r.interfaceId)) << r.classId;
    // With every table entry found above, an equal count leaves no room for extra registrations,
    // as long as the table repeats no pair.
    EXPECT_EQ(GetObjectsFactory().GetCount(), static_cast<int>(std::size(kRegistrations)));
}

TEST(RegistrationsTest, TypedObjectsAreCreatedUnderTheirOwnInterfaceOnly)
{
    for (const Registration& r : kRegistrations)
    {
        if (!r.check)
            continue;
        r.check(r.classId);
        for (const char* interfaceId : kInterfaces)
        {
            // This compares addresses, not text, so the table has to hold the InterfaceIds
            // pointers themselves.
            if (interfaceId == r.interfaceId)
                continue;
            EXPECT_EQ(CreateObject(r.classId, interfaceId), nullptr) << r.classId << " as " << interfaceId;
        }
    }
}

TEST(RegistrationsTest, LibraryFunctionObjectsHaveOneSharedInstanceEach)
{
// The braces give each expansion its own `shared` and `clone`. The clone is a separate object that
// the test has to delete, while the shared one is left alone.
#define CHECK_SHARED(Type)                                                                                   \
    {                                                                                                        \
        auto* shared = Type::GetInstance();                                                                  \
        EXPECT_EQ(shared, Type::GetInstance());                                                              \
        EXPECT_STREQ(shared->GetTypeId(), Type::ClassId);                                                    \
        std::unique_ptr<std::remove_pointer_t<decltype(shared)>> clone(shared->Clone());                     \
        EXPECT_NE(clone.get(), shared);                                                                      \
    }
#define UNARY_SHARED(Name) CHECK_SHARED(TFunction<&FunctionsLibrary::Name>)
#define BINARY_SHARED(Name) CHECK_SHARED(TBinaryFunction<&FunctionsLibrary::Name>)
    MORVO_UNARY_FUNCTIONS(UNARY_SHARED)
    MORVO_BINARY_FUNCTIONS(BINARY_SHARED)
#undef BINARY_SHARED
#undef UNARY_SHARED
#undef CHECK_SHARED
}
