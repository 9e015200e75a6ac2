/*
 * Gives the formula builders one set of operations for three kinds of result, so that the same
 * tree walk can produce a constant or a function of one or two variables. Operator nodes end in
 * Combine, while prefix operators and one-argument calls end in Compose. Both consume their
 * unique_ptr arguments and return a single object that owns them, so a formula grows from its
 * leaves upwards. The primary template has no definition, so any other T fails to compile.
 */
#pragma once

#include "math/functions/CBinaryFunctionComposition.h"
#include "math/functions/CBinaryFunctionsCombination.h"
#include "math/functions/CConstant.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantComposition.h"
#include "math/functions/CConstantFunction.h"
#include "math/functions/CConstantsCombination.h"
#include "math/functions/CFunctionsCombination.h"
#include "math/functions/CFunctionsComposition.h"

#include <memory>

namespace Morvo::AppEngine
{

// What a formula of kind T (a constant, a function of one or of two
// variables) is built from: its constants, the combination of two operands
// by an operator and the application of a one-variable function. The
// combinations take ownership of their parts.
template <class T>
struct TFormulaKind;

// Operands are constants here, but the operator is still a function of two variables and the
// applied function one of a single variable.
template <>
struct TFormulaKind<Math::IConstant>
{
    using Constant = Math::CConstant;

    // Assigns into the existing object rather than replacing it, so its address stays the same and
    // pointers to it remain valid.
    static void SetValue(Constant& constant, double value) { constant = Constant(value); }
    static std::unique_ptr<Math::IConstant> Combine(std::unique_ptr<Math::IConstant> first,
                                                    std::unique_ptr<Math::IConstant> second,
                                                    std::unique_ptr<Math::IBinaryFunction> op)
    {
        // The parts are passed as raw pointers and released only after make_unique has returned.
        // If the allocation throws, the unique_ptrs still own them; releasing earlier would leak
        // all three.
        auto result = std::make_unique<Math::CConstantsCombination>(first.get(), second.get(), op.get(), true);
        first.release(), second.release(), op.release();
        return result;
    }
    static std::unique_ptr<Math::IConstant> Compose(std::unique_ptr<Math::IConstant> operand,
                                                    std::unique_ptr<Math::IFunction> function)
    {
        // The constructor takes the function before the operand, the reverse of this method's own
        // parameter order.
        auto result = std::make_unique<Math::CConstantComposition>(function.get(), operand.get(), true);
        function.release(), operand.release();
        return result;
    }
};

template <>
struct TFormulaKind<Math::IFunction>
{
    using Constant = Math::CConstantFunction;

    static void SetValue(Constant& constant, double value) { constant.SetValue(value); }
    // The order of first and second must be kept, since operators such as difference, division and
    // power are not symmetric.
    static std::unique_ptr<Math::IFunction> Combine(std::unique_ptr<Math::IFunction> first,
                                                    std::unique_ptr<Math::IFunction> second,
                                                    std::unique_ptr<Math::IBinaryFunction> op)
    {
        auto result = std::make_unique<Math::CFunctionsCombination>(first.get(), second.get(), op.get(), true);
        first.release(), second.release(), op.release();
        return result;
    }
    // The operand first, then the function applied to its result.
    static std::unique_ptr<Math::IFunction> Compose(std::unique_ptr<Math::IFunction> operand,
                                                    std::unique_ptr<Math::IFunction> function)
    {
        // Slot 0 runs first and slot 1 works on its result. Both parts have the same type, so a
        // swap would still compile: for sqrt(x+1) at x = 3 the right order gives sqrt(4) = 2, the
        // wrong one sqrt(3)+1, about 2.73. The composition is allocated before either part is
        // released.
        auto result = std::make_unique<Math::CFunctionsComposition>(2, true);
        result->SetFunction(0, operand.release());
        result->SetFunction(1, function.release());
        return result;
    }
};

template <>
struct TFormulaKind<Math::IBinaryFunction>
{
    using Constant = Math::CConstantBinaryFunction;

    static void SetValue(Constant& constant, double value) { constant.SetValue(value); }
    static std::unique_ptr<Math::IBinaryFunction> Combine(std::unique_ptr<Math::IBinaryFunction> first,
                                                          std::unique_ptr<Math::IBinaryFunction> second,
                                                          std::unique_ptr<Math::IBinaryFunction> op)
    {
        // Operands and operator share one type in this kind, so the compiler cannot catch a wrong
        // argument order; op must come third.
        auto result =
            std::make_unique<Math::CBinaryFunctionsCombination>(first.get(), second.get(), op.get(), true);
        first.release(), second.release(), op.release();
        return result;
    }
    static std::unique_ptr<Math::IBinaryFunction> Compose(std::unique_ptr<Math::IBinaryFunction> operand,
                                                          std::unique_ptr<Math::IFunction> function)
    {
        // Unlike the one-variable kind, this composition takes both parts in its constructor,
        // function first, so they are released only once it exists.
        auto result = std::make_unique<Math::CBinaryFunctionComposition>(function.get(), operand.get(), true);
        function.release(), operand.release();
        return result;
    }
};

} // namespace Morvo::AppEngine
