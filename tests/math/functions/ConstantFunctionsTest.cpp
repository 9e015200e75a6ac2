/*
 * Checks that the constant objects return their stored value whatever arguments they get, and that
 * this value travels through a stream as one double. A stream written by one of the classes is
 * read back by another, so they have to agree on the stored form. The last test goes through the
 * object factory, which needs both a class id and an interface id.
 */
#include "math/functions/CConstant.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantFunction.h"

#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Morvo::Math;
using Morvo::Serialization::CMemDataObject;

namespace
{
// An in-memory stream that answers as an undo snapshot does.
struct IncrementalStream : CMemDataObject
{
    bool IsIncremental() const override { return true; }
};
} // namespace

TEST(ConstantFunctionsTest, EvaluateIgnoresTheVariables)
{
    const CConstantFunction constant(2.5);
    // The NaN input would expose a result computed from x, since even 0 * NaN is NaN.
    for (double x : {0.0, -1e300, std::nan("")})
        EXPECT_EQ(constant.Evaluate(x), 2.5);

    const CConstantBinaryFunction binary(-4.0);
    std::unique_ptr<IBinaryFunction> clone(binary.Clone());
    EXPECT_EQ(clone->Evaluate(3.0, NAN), -4.0);

    // Equality follows double comparison, so a NaN constant differs even from another NaN
    // constant.
    EXPECT_FALSE(CConstantFunction(NAN) == CConstantFunction(NAN));
    EXPECT_TRUE(CConstantFunction(1.0) == CConstantFunction(1.0));
}

TEST(ConstantFunctionsTest, StoredFormIsOneDoubleNamedValue)
{
    CMemDataObject stream;
    ASSERT_TRUE(CConstantFunction(3.0).SerializeTo(stream));
    EXPECT_EQ(stream.GetCount(), 1);
    double value = 0;
    EXPECT_TRUE(stream.ReadDouble("value", value));
    EXPECT_EQ(value, 3.0);

    CConstant constant;
    EXPECT_TRUE(constant.DeSerializeFrom(stream));
    EXPECT_EQ(constant.GetValue(), 3.0);
}

TEST(ConstantFunctionsTest, MissingValueResetsUnlessTheStreamIsIncremental)
{
    CConstantFunction function(7.0);
    // On an ordinary stream a missing value is a failure that also overwrites the old 7.0 with
    // 0.0.
    EXPECT_FALSE(function.DeSerializeFrom(CMemDataObject()));
    EXPECT_EQ(function.GetValue(), 0.0);

    CConstantBinaryFunction binary(7.0);
    // On an incremental stream a missing value means unchanged, so reading succeeds and 7.0 stays.
    EXPECT_TRUE(binary.DeSerializeFrom(IncrementalStream()));
    EXPECT_EQ(binary.GetValue(), 7.0);

    CConstant constant(7.0);
    EXPECT_TRUE(constant.DeSerializeFrom(IncrementalStream()));
    EXPECT_EQ(constant.GetValue(), 7.0);
}

TEST(ConstantFunctionsTest, FactoryComparesBothIdentifiersExactly)
{
    using namespace Morvo::Runtime;
    std::unique_ptr<IFunction> made(
        static_cast<IFunction*>(CreateObject(ClassIds::CConstantFunction, InterfaceIds::IFunction)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Evaluate(1.0), 0.0);

    EXPECT_EQ(CreateObject(ClassIds::CConstantFunction, InterfaceIds::IBinaryFunction), nullptr);
    std::string lower = ClassIds::CConstantFunction;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(CreateObject(lower.c_str(), InterfaceIds::IFunction), nullptr);
}
