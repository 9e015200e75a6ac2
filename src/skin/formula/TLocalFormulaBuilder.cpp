/*
 * Walks a parsed formula tree recursively and builds a matching object of the math library.
 * BuildFromTree picks a method by token type; that method builds the children through
 * BuildFromTree again and joins them with TFormulaKind. For 2*sin(x), MULT leads to BuildOperator,
 * which makes the constant 2 and then sends sin to LookupFunction1, whose operand x comes from
 * BuildVariable. A null from any child is passed straight up, so one unknown name rejects the
 * whole formula. The derived builders add only their variables.
 */
#include "skin/formula/TLocalFormulaBuilder.h"

#include "skin/formula/TFormulaKind.h"

#include "math/functions/FunctionsLibrary.h"
#include "math/functions/TBinaryFunction.h"
#include "math/functions/TFunction.h"

#include <cstring>
#include <new>

// Generated from Formula.g; its token macros are plain names, so it comes
// last.
#include "FormulaParser.h"

using Morvo::AppEngine::CFormulaParse;
using Morvo::AppEngine::TFormulaKind;
namespace Math = Morvo::Math;
namespace Library = Morvo::Math::FunctionsLibrary;

namespace
{
constexpr double kPi = 3.141592653589793;

// GetInstance gives a shared object, while the combinations take ownership of their parts, so each
// use in a formula needs its own clone.
template <Math::UnaryLibraryFunction F>
std::unique_ptr<Math::IFunction> Unary()
{
    return std::unique_ptr<Math::IFunction>(Math::TFunction<F>::GetInstance()->Clone());
}

template <Math::BinaryLibraryFunction F>
std::unique_ptr<Math::IBinaryFunction> Binary()
{
    return std::unique_ptr<Math::IBinaryFunction>(Math::TBinaryFunction<F>::GetInstance()->Clone());
}

// Covers exactly the tokens OR to POW. A null result is not an error here: BuildOperator turns it
// into a failed build.
std::unique_ptr<Math::IBinaryFunction> OperatorFunction(int type)
{
    switch (type)
    {
    case OR: return Binary<&Library::Or>();
    case AND: return Binary<&Library::And>();
    case EQUALS: return Binary<&Library::Equality>();
    case NOTEQUALS: return Binary<&Library::NotEqual>();
    case LTH: return Binary<&Library::LowerThan>();
    case LTEQ: return Binary<&Library::LowerThanEqual>();
    case GT: return Binary<&Library::GreaterThan>();
    case GTEQ: return Binary<&Library::GreaterThanEqual>();
    case PLUS: return Binary<&Library::Sum>();
    case MINUS: return Binary<&Library::Difference>();
    case MULT: return Binary<&Library::Product>();
    case DIV: return Binary<&Library::Division>();
    case MOD: return Binary<&Library::Modulo>();
    case POW: return Binary<&Library::Power>();
    default: return nullptr;
    }
}

std::unique_ptr<Math::IFunction> OneArgumentFunction(const char* name)
{
    struct Entry
    {
        const char* name;
        std::unique_ptr<Math::IFunction> (*make)();
    };
    // The table holds factories rather than objects, so nothing is cloned until a name matches.
    // The comparison is exact and case-sensitive: "Sin" finds nothing.
    static const Entry kTable[] = {
        {"exp", &Unary<&Library::Exp>},     {"log", &Unary<&Library::Log>},
        {"cosh", &Unary<&Library::Cosh>},   {"sinh", &Unary<&Library::Sinh>},
        {"tanh", &Unary<&Library::Tanh>},   {"sqrt", &Unary<&Library::SquareRoot>},
        {"cos", &Unary<&Library::Cos>},     {"sin", &Unary<&Library::Sin>},
        {"tan", &Unary<&Library::Tan>},     {"floor", &Unary<&Library::Floor>},
        {"ceil", &Unary<&Library::Ceil>},   {"round", &Unary<&Library::Round>},
        {"abs", &Unary<&Library::Abs>},
    };
    for (const Entry& entry : kTable)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.make();
    }
    return nullptr;
}
} // namespace

template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::ParseAndBuildFormula(const char* text)
{
    if (!text)
        return nullptr;
    // Only running out of memory becomes null; other exceptions reach the caller.
    try
    {
        // The nodes and their texts belong to this object, so it must stay alive until
        // BuildFromTree has returned.
        const CFormulaParse parse(text);
        return parse.GetTree() ? BuildFromTree(parse.GetTree()) : nullptr;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::MakeConstant(double value)
{
    return std::make_unique<typename TFormulaKind<T>::Constant>(value);
}

// A PARAM node carries the identifier as its single child, not as its own text. The pointer is
// valid only as long as the parse.
template <class T>
const char* TLocalFormulaBuilder<T>::GetVariableName(const Node* node)
{
    if (CFormulaParse::GetChildCount(node) != 1)
        return nullptr;
    return CFormulaParse::GetText(CFormulaParse::GetChild(node, 0));
}

template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildFromTree(const Node* node)
{
    const int type = CFormulaParse::GetType(node);
    switch (type)
    {
    case PARAM: return BuildVariable(node);
    case NEGATE: return BuildFunction1(node, Unary<&Library::Negate>());
    case NOT: return BuildFunction1(node, Unary<&Library::Not>());
    case INTEGER:
    case FLOAT:
    {
        double value = 0.0;
        // A number that does not convert fails the build instead of silently counting as 0.
        if (!Morvo::Core::CCharString(CFormulaParse::GetText(node)).ToDouble(value))
            return nullptr;
        return MakeConstant(value);
    }
    case BOOLEAN:
    {
        const char* text = CFormulaParse::GetText(node);
        if (text && std::strcmp(text, "true") == 0)
            return MakeConstant(1.0);
        if (text && std::strcmp(text, "false") == 0)
            return MakeConstant(0.0);
        return nullptr;
    }
    // An IDENT node is a call and its children are the arguments; variables arrive as PARAM. Calls
    // with no argument or more than three are refused.
    case IDENT:
        switch (CFormulaParse::GetChildCount(node))
        {
        case 1: return LookupFunction1(node);
        case 2: return BuildFunction2(node);
        case 3: return BuildFunction3(node);
        default: return nullptr;
        }
    default:
        // Relies on the operator tokens being contiguous, which CFormulaParse.cpp asserts. Other
        // types, such as STRING and DATETIME, have no numeric meaning here and give null.
        if (type >= OR && type <= POW)
            return BuildOperator(node, OperatorFunction(type));
        return nullptr;
    }
}

// The function is checked before the operands, so an unsupported operator costs no work on its
// subtrees. Child 0 becomes the left operand and child 1 the right, which matters for a-b or a/b.
template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildOperator(const Node* node,
                                                          std::unique_ptr<Math::IBinaryFunction> function)
{
    if (!function || CFormulaParse::GetChildCount(node) != 2)
        return nullptr;
    std::unique_ptr<T> first = BuildFromTree(CFormulaParse::GetChild(node, 0));
    if (!first)
        return nullptr;
    std::unique_ptr<T> second = BuildFromTree(CFormulaParse::GetChild(node, 1));
    if (!second)
        return nullptr;
    return TFormulaKind<T>::Combine(std::move(first), std::move(second), std::move(function));
}

// Negation, NOT and the named one-argument functions all pass through here, so an override affects
// all of them.
template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildFunction1(const Node* node, std::unique_ptr<Math::IFunction> function)
{
    if (!function || CFormulaParse::GetChildCount(node) != 1)
        return nullptr;
    std::unique_ptr<T> operand = BuildFromTree(CFormulaParse::GetChild(node, 0));
    if (!operand)
        return nullptr;
    return TFormulaKind<T>::Compose(std::move(operand), std::move(function));
}

template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildVariable(const Node* node)
{
    const char* name = GetVariableName(node);
    if (name && std::strcmp(name, "pi") == 0)
        return MakeConstant(kPi);
    return nullptr;
}

// Handles only the names in the fixed table; being virtual, it is the place where a derived
// builder can accept further names.
template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::LookupFunction1(const Node* node)
{
    const char* name = CFormulaParse::GetText(node);
    if (!name || CFormulaParse::GetChildCount(node) != 1)
        return nullptr;
    std::unique_ptr<Math::IFunction> function = OneArgumentFunction(name);
    return function ? BuildFunction1(node, std::move(function)) : nullptr;
}

template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildFunction2(const Node* node)
{
    const char* name = CFormulaParse::GetText(node);
    if (!name || CFormulaParse::GetChildCount(node) != 2)
        return nullptr;
    // min and max have the same two-child shape as an infix operator, so BuildOperator serves them
    // unchanged.
    if (std::strcmp(name, "min") == 0)
        return BuildOperator(node, Binary<&Library::Min>());
    if (std::strcmp(name, "max") == 0)
        return BuildOperator(node, Binary<&Library::Max>());
    return nullptr;
}

// The library has no function of three variables to build a conditional
// from, so every three-argument call, "if" included, is refused.
template <class T>
std::unique_ptr<T> TLocalFormulaBuilder<T>::BuildFunction3(const Node*)
{
    return nullptr;
}

std::unique_ptr<Math::IFunction> CFunctionFormulaBuilder::BuildVariable(const Node* node)
{
    // The qualified call bypasses virtual dispatch; an unqualified one would call this override
    // again without end. Asking the base first also means that pi stays the constant even if the
    // variable is named "pi".
    if (auto constant = TLocalFormulaBuilder::BuildVariable(node))
        return constant;
    const char* name = GetVariableName(node);
    // An empty identifier is refused before the comparison, so it cannot match a builder that was
    // given no variable name.
    if (name && *name && m_variable == name)
        return Unary<&Library::Identity>();
    return nullptr;
}

std::unique_ptr<Math::IBinaryFunction> CBinaryFunctionFormulaBuilder::BuildVariable(const Node* node)
{
    if (auto constant = TLocalFormulaBuilder::BuildVariable(node))
        return constant;
    const char* name = GetVariableName(node);
    if (!name || !*name)
        return nullptr;
    // The first name is tested first, so it takes every match when both names are equal.
    if (m_first == name)
        return Binary<&Library::X>();
    if (m_second == name)
        return Binary<&Library::Y>();
    return nullptr;
}

// The member templates are defined in this file and the header declares these instantiations
// extern, so other files link against the ones made here. A further kind needs a TFormulaKind
// specialization and a line in both places.
template class TLocalFormulaBuilder<Math::IConstant>;
template class TLocalFormulaBuilder<Math::IFunction>;
template class TLocalFormulaBuilder<Math::IBinaryFunction>;
