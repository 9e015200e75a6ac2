/*
 * Checks the objects that wrap a library function, given as a template argument, behind the one-
 * and two-variable function interfaces. Each wrapper is reached through a shared instance from
 * GetInstance, which callers must not delete. The tests cover evaluation, the empty stored form
 * and the refusal of mismatched class or interface ids by the factories.
 */
#include "math/functions/TBinaryFunction.h"
#include "math/functions/TFunction.h"

#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Morvo::Math;
using Morvo::Serialization::CMemDataObject;

namespace
{
struct IncrementalStream : CMemDataObject
{
    bool IsIncremental() const override { return true; }
};
} // namespace

TEST(FunctionObjectsTest, MembersApplyTheirLibraryFunction)
{
    const IFunction* normExp2 = TFunction<&FunctionsLibrary::NormExp2>::GetInstance();
    const IFunction* normLog2 = TFunction<&FunctionsLibrary::NormLog2>::GetInstance();
    EXPECT_NEAR(normExp2->Evaluate(0.5), 0.0904987562112089, 1e-15);
    // Feeding one wrapper's result to the other returns the input, which shows that the two are
    // inverse to each other.
    EXPECT_NEAR(normLog2->Evaluate(normExp2->Evaluate(0.5)), 0.5, 1e-12);

    struct Case
    {
        const IBinaryFunction* function;
        double x, y, expected;
    };
    // The rows use arguments that tell functions and operand order apart: X and Y pick 3 or 7 from
    // the same pair, and LowerThan is tried both ways round. And treats NaN as true because it is
    // not zero.
    const Case cases[] = {
        {TBinaryFunction<&FunctionsLibrary::X>::GetInstance(), 3, 7, 3},
        {TBinaryFunction<&FunctionsLibrary::Y>::GetInstance(), 3, 7, 7},
        {TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(), 1, 4, 2.5},
        {TBinaryFunction<&FunctionsLibrary::Division>::GetInstance(), 1, 0,
         std::numeric_limits<double>::infinity()},
        {TBinaryFunction<&FunctionsLibrary::Modulo>::GetInstance(), -7, 3, -1},
        {TBinaryFunction<&FunctionsLibrary::LowerThan>::GetInstance(), 1, 2, 1},
        {TBinaryFunction<&FunctionsLibrary::LowerThan>::GetInstance(), 2, 1, 0},
        {TBinaryFunction<&FunctionsLibrary::And>::GetInstance(), NAN, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.function->Evaluate(c.x, c.y), c.expected) << c.function->GetTypeId();
}

TEST(FunctionObjectsTest, MembersStoreNothingAndReadAnything)
{
    CMemDataObject stream;
    IFunction* sin = TFunction<&FunctionsLibrary::Sin>::GetInstance();
    EXPECT_TRUE(sin->SerializeTo(stream));
    EXPECT_TRUE(TBinaryFunction<&FunctionsLibrary::Sum>::GetInstance()->SerializeTo(stream));
    // Two objects have written to the stream by now, and it still holds no entries.
    EXPECT_EQ(stream.GetCount(), 0);
    EXPECT_TRUE(sin->DeSerializeFrom(stream));
    EXPECT_TRUE(sin->DeSerializeFrom(IncrementalStream()));

    // The clone is owned by the caller and is destroyed before the shared instance is used again.
    std::unique_ptr<IFunction> clone(sin->Clone());
    clone.reset();
    EXPECT_EQ(sin->Evaluate(0.0), 0.0); // the shared instance outlives clones
}

TEST(FunctionObjectsTest, FactoriesRefuseOtherMembersAndInterfaces)
{
    using namespace Morvo::Runtime;
    IObjectFactory* sin = TObjectFactory<TFunction<&FunctionsLibrary::Sin>, IFunction>::GetInstance();
    // A factory for one class answers null to another class id, even when the interface matches.
    EXPECT_EQ(sin->Create(ClassIds::FunctionCos, InterfaceIds::IFunction), nullptr);
    // Here the class id is known but the interface is the wrong one, and the result is null rather
    // than a pointer of the wrong type.
    EXPECT_EQ(CreateObject(ClassIds::FunctionSin, InterfaceIds::IBinaryFunction), nullptr);
    EXPECT_EQ(CreateObject(ClassIds::BinaryFunctionSum, InterfaceIds::IFunction), nullptr);
    IObjectFactory* sum = TObjectFactory<TBinaryFunction<&FunctionsLibrary::Sum>, IBinaryFunction>::GetInstance();
    EXPECT_EQ(sum->Create(ClassIds::BinaryFunctionProduct, InterfaceIds::IBinaryFunction), nullptr);
}
