// The skin formula language: every builder over the text, each built
// function evaluated at a few points. Formulas come from skins, which users
// download.
#include "skin/formula/FormulaBuilders.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace Math = Morvo::Math;

namespace
{

constexpr double kPoints[] = {-1.5, 0.0, 0.5, 2.0, 1000.0};

// Equal values, NaN included.
bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class F>
void ForEachName(Morvo::Containers::IConstValueIterator<const char*>* iterator, F f)
{
    std::unique_ptr<Morvo::Containers::IConstValueIterator<const char*>> owned(iterator);
    for (owned->First(); !owned->IsEnd(); owned->Next())
        f(owned->GetValue());
}

// Fills every named slot (numbers, curves, surfaces), then evaluates.
template <class T, class Evaluate>
void FillAndEvaluate(Math::TIParametrizedFunction<T>& parametrized, const Math::IFunction& curve,
                     const Math::IBinaryFunction& surface, Evaluate evaluate)
{
    evaluate(*parametrized.GetFunction());
    ForEachName(parametrized.GetParamNames(), [&](const char* name) { Check(parametrized.SetParamValue(name, 0.25)); });
    ForEachName(parametrized.GetCurveNames(), [&](const char* name) { Check(parametrized.SetCurve(name, &curve)); });
    ForEachName(parametrized.GetSurfaceNames(),
                [&](const char* name) { Check(parametrized.SetSurface(name, &surface)); });
    evaluate(*parametrized.GetFunction());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Formulas are attribute texts: they end at the first NUL.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* formula = text.c_str();

    static const std::unique_ptr<Math::IFunction> curve = BuildFunctionFormula("x*2+1", "x");
    static const std::unique_ptr<Math::IBinaryFunction> surface = BuildBinaryFunctionFormula("x-y", "x", "y");

    const auto constant = BuildConstantFormula(formula);
    const auto function = BuildFunctionFormula(formula, "x");
    const auto binary = BuildBinaryFunctionFormula(formula, "x", "y");
    // What builds without variables builds with them, to the same value.
    if (constant)
    {
        Check(function && binary);
        const double value = constant->GetValue();
        for (double x : kPoints)
            Check(Same(function->Evaluate(x), value) && Same(binary->Evaluate(x, -x), value));
    }

    // A formula whose every name is known builds the same function when
    // unknown names are allowed too.
    const auto parametrizedConstant = BuildParametrizedConstantFormula(formula);
    const auto parametrizedFunction = BuildParametrizedFunctionFormula(formula, "x");
    const auto parametrizedBinary = BuildParametrizedBinaryFunctionFormula(formula, "x", "y");
    if (constant)
        Check(parametrizedConstant && Same(parametrizedConstant->GetFunction()->GetValue(), constant->GetValue()));
    if (function)
    {
        Check(parametrizedFunction != nullptr);
        for (double x : kPoints)
            Check(Same(parametrizedFunction->GetFunction()->Evaluate(x), function->Evaluate(x)));
    }
    if (binary)
    {
        Check(parametrizedBinary != nullptr);
        for (double x : kPoints)
            Check(Same(parametrizedBinary->GetFunction()->Evaluate(x, 1 - x), binary->Evaluate(x, 1 - x)));
    }

    if (parametrizedConstant)
        FillAndEvaluate(*parametrizedConstant, *curve, *surface, [](const Math::IConstant& f) { (void)f.GetValue(); });
    if (parametrizedFunction)
        FillAndEvaluate(*parametrizedFunction, *curve, *surface, [](const Math::IFunction& f) {
            for (double x : kPoints)
                (void)f.Evaluate(x);
        });
    if (parametrizedBinary)
        FillAndEvaluate(*parametrizedBinary, *curve, *surface, [](const Math::IBinaryFunction& f) {
            for (double x : kPoints)
                (void)f.Evaluate(x, x * 0.5);
        });
    return 0;
}
