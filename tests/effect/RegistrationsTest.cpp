/*
 * Checks that the object factory creates three shaping functions under their class ids, both as
 * the class itself and as IFunction, and refuses other target ids. One table drives both tests.
 * Each row pairs the id with a creating function, because the cast to the concrete class needs a
 * C++ type that the id string cannot supply.
 */
#include "effect/shaping/CAsymWaveShapingFunction.h"
#include "effect/shaping/CTransferFunction.h"
#include "effect/shaping/CWaveShapingFunction.h"

#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/RegisteredIds.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Runtime;
using Morvo::Math::IFunction;

namespace
{
// Each class is created as itself and as IFunction, under its class id.
struct Registration
{
    const char* classId;
    // The object created as the class itself, seen as IFunction.
    IFunction* (*createAsClass)();
};

template <class T>
IFunction* CreateAsClass()
{
    // The factory was asked for T, so its result is read as T* first; the conversion on return
    // then finds the IFunction base, adjusting the pointer where the layout needs it.
    return static_cast<T*>(CreateObject(T::ClassId, T::ClassId));
}

const Registration kRegistrations[] = {
    {ClassIds::CWaveShapingFunction, CreateAsClass<PluginsFilters::CWaveShapingFunction>},
    {ClassIds::CAsymWaveShapingFunction, CreateAsClass<PluginsFilters::CAsymWaveShapingFunction>},
    {ClassIds::CTransferFunction, CreateAsClass<PluginsFilters::CTransferFunction>},
};
} // namespace

TEST(RegistrationsTest, EachClassIsRegisteredAsItselfAndAsFunction)
{
    for (const Registration& r : kRegistrations)
    {
        EXPECT_TRUE(IsObjectFactoryRegistered(r.classId, r.classId)) << r.classId;
        EXPECT_TRUE(IsObjectFactoryRegistered(r.classId, InterfaceIds::IFunction)) << r.classId;

        const std::unique_ptr<IFunction> asClass(r.createAsClass());
        ASSERT_NE(asClass, nullptr) << r.classId;
        EXPECT_STREQ(asClass->GetTypeId(), r.classId);
        const std::unique_ptr<IFunction> asFunction(
            static_cast<IFunction*>(CreateObject(r.classId, InterfaceIds::IFunction)));
        ASSERT_NE(asFunction, nullptr) << r.classId;
        EXPECT_STREQ(asFunction->GetTypeId(), r.classId);
        // Cloning through the interface must keep the concrete type, which would fail for a class
        // that inherited the Clone of another.
        const std::unique_ptr<IFunction> clone(asFunction->Clone());
        EXPECT_STREQ(clone->GetTypeId(), r.classId);
    }
}

TEST(RegistrationsTest, FactoriesRefuseOtherIdentifiers)
{
    for (const Registration& r : kRegistrations)
    {
        EXPECT_EQ(CreateObject(r.classId, InterfaceIds::IBinaryFunction), nullptr) << r.classId;
        EXPECT_EQ(CreateObject(r.classId, InterfaceIds::IConstant), nullptr) << r.classId;
        for (const Registration& other : kRegistrations)
        {
            // The pair of a class with itself is the one that must succeed; the three rows leave
            // six refused pairs.
            if (&other == &r)
                continue;
            EXPECT_EQ(CreateObject(r.classId, other.classId), nullptr) << r.classId << " as " << other.classId;
        }
    }
}
