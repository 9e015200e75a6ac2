/*
 * Turns formula text into a function whose unknown identifiers can still be set by name
 * afterwards. Build points m_target at a fresh result, and the overrides reached during parsing
 * let the plain builder try first, then put a placeholder into the tree and register its raw
 * pointer with the target. The finished tree moves into that same result, so the pointers and what
 * they point to live together.
 */
#include "skin/formula/TParametrizedFunctionFormulaBuilder.h"

namespace Math = Morvo::Math;
using Morvo::AppEngine::CFormulaParse;

template <class T>
std::unique_ptr<Math::TIParametrizedFunction<T>> TParametrizedFunctionFormulaBuilder<T>::Build(const char* text)
{
    auto target = std::make_unique<TParametrizedFunction<T>>();
    m_target = target.get();
    std::unique_ptr<T> function = this->ParseAndBuildFormula(text);
    // With no target set, the overrides refuse unknown names instead of registering them in a
    // result that Build has already given away.
    m_target = nullptr;
    if (!function)
        return nullptr;
    target->SetFunction(std::move(function));
    return target;
}

template <class T>
std::unique_ptr<T> TParametrizedFunctionFormulaBuilder<T>::BuildVariable(const Node* node)
{
    if (auto known = Base::BuildVariable(node))
        return known;
    const char* name = this->GetVariableName(node);
    if (!name || !*name || !m_target)
        return nullptr;
    // Reads as 0.0 until SetParamValue. A name used twice gets two constants under one list entry,
    // and both are set together.
    auto constant = std::make_unique<typename TParametrizedFunction<T>::Constant>(0.0);
    m_target->AddParam(name, constant.get());
    return constant;
}

template <class T>
std::unique_ptr<T> TParametrizedFunctionFormulaBuilder<T>::LookupFunction1(const Node* node)
{
    if (auto known = Base::LookupFunction1(node))
        return known;
    const char* name = CFormulaParse::GetText(node);
    if (!name || !*name || !m_target)
        return nullptr;
    // Empty and owning nothing: SetCurve later hands in the clone and decides which proxy owns it.
    auto proxy = std::make_unique<Math::CFunctionProxy>(nullptr, false);
    m_target->AddCurve(name, proxy.get());
    return this->BuildFunction1(node, std::move(proxy));
}

template <class T>
std::unique_ptr<T> TParametrizedFunctionFormulaBuilder<T>::BuildFunction2(const Node* node)
{
    if (auto known = Base::BuildFunction2(node))
        return known;
    const char* name = CFormulaParse::GetText(node);
    if (!name || !*name || !m_target)
        return nullptr;
    auto proxy = std::make_unique<Math::CBinaryFunctionProxy>(nullptr, false);
    m_target->AddSurface(name, proxy.get());
    return this->BuildOperator(node, std::move(proxy));
}

template class TParametrizedFunctionFormulaBuilder<Math::IConstant>;
template class TParametrizedFunctionFormulaBuilder<Math::IFunction>;
template class TParametrizedFunctionFormulaBuilder<Math::IBinaryFunction>;
