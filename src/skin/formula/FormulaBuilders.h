#pragma once

#include "math/functions/IBinaryFunction.h"
#include "math/functions/IConstant.h"
#include "math/functions/IFunction.h"
#include "math/functions/TIParametrizedFunction.h"

#include <memory>

// Formula texts to function objects; null when the text does not build.
// Plain builds know pi and the variables named; parametrized builds turn
// every other identifier into a named number, and unknown calls into named
// curves (one argument) and surfaces (two). A null variable name matches no
// identifier.

std::unique_ptr<Morvo::Math::IConstant> BuildConstantFormula(const char* text);
std::unique_ptr<Morvo::Math::IFunction> BuildFunctionFormula(const char* text, const char* variable);
std::unique_ptr<Morvo::Math::IBinaryFunction> BuildBinaryFunctionFormula(const char* text, const char* first,
                                                                         const char* second);

std::unique_ptr<Morvo::Math::TIParametrizedFunction<Morvo::Math::IConstant>> BuildParametrizedConstantFormula(
    const char* text);
std::unique_ptr<Morvo::Math::TIParametrizedFunction<Morvo::Math::IFunction>> BuildParametrizedFunctionFormula(
    const char* text, const char* variable);
std::unique_ptr<Morvo::Math::TIParametrizedFunction<Morvo::Math::IBinaryFunction>>
BuildParametrizedBinaryFunctionFormula(const char* text, const char* first, const char* second);
