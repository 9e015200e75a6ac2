/*
 * Checks the factories that make single char, float and double values, both through the object
 * registry and by calling one factory directly.
 */
#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/RegisteredIds.h"
#include "core/serialization/PlainValueFactories.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Runtime;

TEST(PlainValueFactoriesTest, RegistryCreatesZeroValuesOwnedByTheCaller)
{
    // The registry returns untyped pointers, so the cast has to name the very type the id stands
    // for; unique_ptr then frees the value through that type.
    std::unique_ptr<char> c(static_cast<char*>(CreateObject(ClassIds::Char, ClassIds::Char)));
    std::unique_ptr<float> f(static_cast<float*>(CreateObjectByClassId(ClassIds::Float)));
    std::unique_ptr<double> d(static_cast<double*>(CreateObject(ClassIds::Double, ClassIds::Double)));
    ASSERT_TRUE(c && f && d);
    EXPECT_EQ(*c, 0);
    EXPECT_EQ(*f, 0.0f);
    EXPECT_EQ(*d, 0.0);
}

TEST(PlainValueFactoriesTest, FactoriesCompareBothIdsExactly)
{
    // The factory is called directly here, so each null result comes from its own id comparison
    // and not from a failed registry lookup.
    IObjectFactory* factory = TObjectFactory<float, float>::GetInstance();
    EXPECT_EQ(factory->Create(ClassIds::Float, ClassIds::Double), nullptr);
    EXPECT_EQ(factory->Create(ClassIds::Double), nullptr);
    EXPECT_EQ(factory->Create("{d7393ec0-18c1-4733-b0b0-26c5e5cbfbe9}"), nullptr); // letter case counts
    EXPECT_EQ(factory->Create(nullptr), nullptr);
    std::unique_ptr<float> made(static_cast<float*>(factory->Create(ClassIds::Float)));
    EXPECT_NE(made, nullptr);
}
