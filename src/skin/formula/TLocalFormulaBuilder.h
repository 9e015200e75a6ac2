#pragma once

#include "skin/formula/CFormulaParse.h"

#include "core/strings/CCharString.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IConstant.h"
#include "math/functions/IFunction.h"

#include <memory>

// Turns the tree of a formula into a function object of the math library of
// kind T (IConstant, IFunction or IBinaryFunction). Every identifier must be
// known: pi, or a variable of the builder. Any failure anywhere in the tree
// gives null; nothing is logged. One builder serves one build.
template <class T>
class TLocalFormulaBuilder
{
public:
    using Node = Morvo::AppEngine::FormulaNode;

    virtual ~TLocalFormulaBuilder() = default;

    // A new object, or null for a null text, a text that does not parse and
    // anything that cannot be built.
    std::unique_ptr<T> ParseAndBuildFormula(const char* text);

protected:
    // A PARAM node.
    virtual std::unique_ptr<T> BuildVariable(const Node* node);
    // `function` applied to the node's single child.
    virtual std::unique_ptr<T> BuildFunction1(const Node* node, std::unique_ptr<Morvo::Math::IFunction> function);
    // Calls with one, two and three arguments.
    virtual std::unique_ptr<T> LookupFunction1(const Node* node);
    virtual std::unique_ptr<T> BuildFunction2(const Node* node);
    virtual std::unique_ptr<T> BuildFunction3(const Node* node);

    std::unique_ptr<T> BuildFromTree(const Node* node);
    // The node's two children combined by `function`.
    std::unique_ptr<T> BuildOperator(const Node* node, std::unique_ptr<Morvo::Math::IBinaryFunction> function);
    static std::unique_ptr<T> MakeConstant(double value);
    // The identifier a PARAM node names, or null.
    static const char* GetVariableName(const Node* node);
};

// Constants: pi is the only identifier.
class CConstantFormulaBuilder : public TLocalFormulaBuilder<Morvo::Math::IConstant>
{
};

// Functions of the variable given (a null name matches no identifier).
class CFunctionFormulaBuilder : public TLocalFormulaBuilder<Morvo::Math::IFunction>
{
public:
    explicit CFunctionFormulaBuilder(const char* variable) : m_variable(variable ? variable : "") {}

protected:
    std::unique_ptr<Morvo::Math::IFunction> BuildVariable(const Node* node) override;

private:
    Morvo::Core::CCharString m_variable;
};

// Functions of the two variables given.
class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<Morvo::Math::IBinaryFunction>
{
public:
    CBinaryFunctionFormulaBuilder(const char* first, const char* second)
        : m_first(first ? first : ""), m_second(second ? second : "")
    {
    }

protected:
    std::unique_ptr<Morvo::Math::IBinaryFunction> BuildVariable(const Node* node) override;

private:
    Morvo::Core::CCharString m_first;
    Morvo::Core::CCharString m_second;
};

extern template class TLocalFormulaBuilder<Morvo::Math::IConstant>;
extern template class TLocalFormulaBuilder<Morvo::Math::IFunction>;
extern template class TLocalFormulaBuilder<Morvo::Math::IBinaryFunction>;
