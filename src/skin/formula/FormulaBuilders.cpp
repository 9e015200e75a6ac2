/*
 * Offers the formula builders as plain functions: each call makes a temporary builder, runs it
 * once on the text and hands the finished object to the caller. Plain kinds go through
 * ParseAndBuildFormula, parametrized kinds through Build.
 */
#include "skin/formula/FormulaBuilders.h"

#include "skin/formula/TLocalFormulaBuilder.h"
#include "skin/formula/TParametrizedFunctionFormulaBuilder.h"

namespace Math = Morvo::Math;

std::unique_ptr<Math::IConstant> BuildConstantFormula(const char* text)
{
    return CConstantFormulaBuilder().ParseAndBuildFormula(text);
}

std::unique_ptr<Math::IFunction> BuildFunctionFormula(const char* text, const char* variable)
{
    return CFunctionFormulaBuilder(variable).ParseAndBuildFormula(text);
}

// The order of the names matters: the first is bound to Library::X and the second to Library::Y.
// If both names are the same, the first wins and Y is never reached.
std::unique_ptr<Math::IBinaryFunction> BuildBinaryFunctionFormula(const char* text, const char* first,
                                                                  const char* second)
{
    return CBinaryFunctionFormulaBuilder(first, second).ParseAndBuildFormula(text);
}

std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> BuildParametrizedConstantFormula(const char* text)
{
    return TParametrizedFunctionFormulaBuilder<Math::IConstant>().Build(text);
}

std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> BuildParametrizedFunctionFormula(
    const char* text, const char* variable)
{
    return CParametrizedFunctionFormulaBuilder(variable).Build(text);
}

std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>>
BuildParametrizedBinaryFunctionFormula(const char* text, const char* first, const char* second)
{
    return CParametrizedBinaryFunctionFormulaBuilder(first, second).Build(text);
}
