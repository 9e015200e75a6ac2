#pragma once

#include "skin/formula/TLocalFormulaBuilder.h"
#include "skin/formula/TParametrizedFunction.h"

#include <memory>

template <class T>
struct TPlainFormulaBuilder;
template <>
struct TPlainFormulaBuilder<Morvo::Math::IConstant>
{
    using Type = CConstantFormulaBuilder;
};
template <>
struct TPlainFormulaBuilder<Morvo::Math::IFunction>
{
    using Type = CFunctionFormulaBuilder;
};
template <>
struct TPlainFormulaBuilder<Morvo::Math::IBinaryFunction>
{
    using Type = CBinaryFunctionFormulaBuilder;
};

// Builds like the plain builder of kind T, but an identifier it does not
// know becomes a named number, an unknown one-argument call a named curve
// and an unknown two-argument call a named surface, all registered in the
// result.
template <class T>
class TParametrizedFunctionFormulaBuilder : public TPlainFormulaBuilder<T>::Type
{
public:
    using Base = typename TPlainFormulaBuilder<T>::Type;
    using Node = typename Base::Node;
    using Base::Base;

    // Null when the formula does not build; nothing is left behind then.
    std::unique_ptr<Morvo::Math::TIParametrizedFunction<T>> Build(const char* text);

protected:
    std::unique_ptr<T> BuildVariable(const Node* node) override;
    std::unique_ptr<T> LookupFunction1(const Node* node) override;
    std::unique_ptr<T> BuildFunction2(const Node* node) override;

private:
    TParametrizedFunction<T>* m_target = nullptr;
};

class CParametrizedFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<Morvo::Math::IFunction>
{
public:
    using TParametrizedFunctionFormulaBuilder::TParametrizedFunctionFormulaBuilder;
};

class CParametrizedBinaryFunctionFormulaBuilder
    : public TParametrizedFunctionFormulaBuilder<Morvo::Math::IBinaryFunction>
{
public:
    using TParametrizedFunctionFormulaBuilder::TParametrizedFunctionFormulaBuilder;
};

extern template class TParametrizedFunctionFormulaBuilder<Morvo::Math::IConstant>;
extern template class TParametrizedFunctionFormulaBuilder<Morvo::Math::IFunction>;
extern template class TParametrizedFunctionFormulaBuilder<Morvo::Math::IBinaryFunction>;
