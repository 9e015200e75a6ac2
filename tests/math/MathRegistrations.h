/*
 * Lists the class registrations that tests of the math library, and of libraries above it, can
 * expect to find, together with a check for each typed object. A table row pairs a class id with
 * an interface id and, where it applies, an instance of the check template. The check creates the
 * object through the factory, clones it and compares the class names of both. A test walks the
 * table and calls the check of each row that has one.
 */
#pragma once

#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/RegisteredIds.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IConstant.h"
#include "math/functions/IFunction.h"
#include "math/functions/TBinaryFunction.h"
#include "math/functions/TFunction.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

// The registrations of the math library and of the foundation below it, for
// the registration tests of this library and of the libraries above it.
namespace MathTests
{
using namespace Morvo::Runtime;
using namespace Morvo::Math;

// Creates the class through interface I and checks that the object and its
// clone name the same class.
template <class I>
inline void ExpectTypedObject(const char* classId)
{
    // The cast is not checked at run time. It is right only because the factory is asked for the
    // interface id of the same I, so the two must stay together.
    std::unique_ptr<I> object(static_cast<I*>(CreateObject(classId, I::InterfaceId)));
    // A failure here leaves only this function, so a loop over the table goes on with the next
    // row; the class id in the message tells which row failed.
    ASSERT_NE(object, nullptr) << classId;
    EXPECT_STREQ(object->GetTypeId(), classId);
    std::unique_ptr<I> clone(object->Clone());
    ASSERT_NE(clone, nullptr) << classId;
    // A Clone that returned the object itself would leave both owners holding one pointer, to be
    // deleted twice.
    EXPECT_NE(clone.get(), object.get());
    // The clone is held against the requested id rather than the object's answer, so a wrong name
    // on both sides still fails.
    EXPECT_STREQ(clone->GetTypeId(), classId);
}

// The registrations of the math library and of the foundation below it.
// Grows with the classes.
struct Registration
{
    const char* classId;
    const char* interfaceId;
    // The caller has to test for null before calling. A plain function pointer is enough, because
    // every instance of the template has the same signature whatever its interface.
    void (*check)(const char* classId); // null for classes that are not typed objects
};

// Being inline, the table is one object shared by all sources that include the header. The rows at
// the end come from the function list macros: each name in a list is pasted onto a prefix, so a
// name Foo in the unary list would give ClassIds::FunctionFoo. A function added to a list gets its
// row without an edit here, but its class id must exist under the pasted name. Other classes need
// a row written by hand.
inline const Registration kRegistrations[] = {
    {ClassIds::CDataBuffer, ClassIds::CDataBuffer, nullptr},
    {ClassIds::Char, ClassIds::Char, nullptr},
    {ClassIds::Float, ClassIds::Float, nullptr},
    {ClassIds::Double, ClassIds::Double, nullptr},
    {ClassIds::CConstantFunction, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CConstantBinaryFunction, InterfaceIds::IBinaryFunction, ExpectTypedObject<IBinaryFunction>},
    {ClassIds::CConstant, InterfaceIds::IConstant, ExpectTypedObject<IConstant>},
    {ClassIds::FunctionsOperationSum, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::FunctionsOperationDifference, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::FunctionsOperationProduct, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::FunctionsOperationDivision, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CFunctionsComposition, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CConstantsCombination, InterfaceIds::IConstant, ExpectTypedObject<IConstant>},
    {ClassIds::CFunctionsCombination, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CBinaryFunctionsCombination, InterfaceIds::IBinaryFunction,
     ExpectTypedObject<IBinaryFunction>},
    {ClassIds::CConstantComposition, InterfaceIds::IConstant, ExpectTypedObject<IConstant>},
    {ClassIds::CBinaryFunctionComposition, InterfaceIds::IBinaryFunction, ExpectTypedObject<IBinaryFunction>},
    {ClassIds::CFunctionProxy, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CBinaryFunctionProxy, InterfaceIds::IBinaryFunction, ExpectTypedObject<IBinaryFunction>},
    {ClassIds::LUTFunctionFloatNearest, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::LUTFunctionFloatLinear, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::LUTFunctionFloatSpline, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::LUTFunctionDoubleNearest, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::LUTFunctionDoubleLinear, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::LUTFunctionDoubleSpline, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CircularLUTFunctionFloatNearest, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CircularLUTFunctionFloatLinear, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CircularLUTFunctionFloatSpline, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CircularLUTFunctionDoubleSpline, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::DeprecatedCircularLUTFunctionFloatSpline, InterfaceIds::IFunction,
     ExpectTypedObject<IFunction>},
    {ClassIds::CSweptValues, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    {ClassIds::CSweptCurvesFunction, InterfaceIds::IBinaryFunction, ExpectTypedObject<IBinaryFunction>},
#define UNARY_ROW(Name) {ClassIds::Function##Name, InterfaceIds::IFunction, ExpectTypedObject<IFunction>},
    MORVO_UNARY_FUNCTIONS(UNARY_ROW)
#undef UNARY_ROW
#define BINARY_ROW(Name)                                                                                     \
    {ClassIds::BinaryFunction##Name, InterfaceIds::IBinaryFunction, ExpectTypedObject<IBinaryFunction>},
        MORVO_BINARY_FUNCTIONS(BINARY_ROW)
#undef BINARY_ROW
};

} // namespace MathTests
