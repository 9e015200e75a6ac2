/*
 * Builds evaluable objects from formula text and checks their values, the failures that give null,
 * and the handling of free names. Plain builders know only the variables passed to them and refuse
 * other names. The parametrized ones turn unknown names into parameters, curves or surfaces, which
 * are set by name and then take effect in the function returned by GetFunction.
 */
#include "skin/formula/FormulaBuilders.h"

#include "math/functions/IFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace Math = Morvo::Math;

namespace
{
using Names = std::set<std::string>;

// Takes ownership of the iterator and deletes it on return; the names are copied into strings
// first. A set drops order and repeats, so these tests say nothing about either.
Names Collect(Morvo::Containers::IConstValueIterator<const char*>* iterator)
{
    std::unique_ptr<Morvo::Containers::IConstValueIterator<const char*>> owned(iterator);
    Names names;
    for (owned->First(); !owned->IsEnd(); owned->Next())
        names.insert(owned->GetValue());
    return names;
}

// T is the kind of function the formula yields, so one helper serves functions of one and of two
// variables. The text only labels failures.
template <class T>
void ExpectNames(const Math::TIParametrizedFunction<T>& function, const Names& params, const Names& curves,
                 const Names& surfaces, const char* text)
{
    EXPECT_EQ(Collect(function.GetParamNames()), params) << text;
    EXPECT_EQ(Collect(function.GetCurveNames()), curves) << text;
    EXPECT_EQ(Collect(function.GetSurfaceNames()), surfaces) << text;
}

// x * 3, counting its copies.
class CCountingFunction : public Math::IFunction
{
public:
    explicit CCountingFunction(int& clones) : m_clones(clones) {}
    double Evaluate(double x) const override { return x * 3; }
    IFunction* Clone() const override
    {
        // A clone gets the same counter, so copies of copies are counted too.
        ++m_clones;
        return new CCountingFunction(m_clones);
    }
    const char* GetTypeId() const override { return "counting"; }
    // Both serialization methods are stubs that touch no data and report success.
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

private:
    // Refers to a counter in the test, which must outlive every copy; the test therefore declares
    // it before the formulas that hold clones.
    int& m_clones;
};

// The count is the number of terms, not of repeats: "1", "+1" and 3 give "1+1+1".
std::string Repeat(const char* first, const char* next, int count)
{
    std::string text = first;
    for (int i = 1; i < count; ++i)
        text += next;
    return text;
}
} // namespace

TEST(FormulaBuildersTest, ValueTable)
{
    // No row uses a variable, so all three builders must agree and the arguments 12 and 13 must
    // not matter. Comparisons give 1 or 0 and group from the left: 3 > 2 > 1 becomes 1 > 1, which
    // is 0.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"2^3^2", 64},        {"-2^2", 4},      {"2*-3", -6},        {"2^-3", 0.125},  {"3 > 2 > 1", 0},
        {"pi", 3.141592653589793}, {"true", 1}, {"false", 0},     {".5", 0.5},      {"7 % 4", 3},
        {"1 <= 1 and 2 != 3", 1}, {"!0 || 0", 1}, {"min(4, 2) + max(4, 2)", 6}, {"floor(2.7)", 2},
        {"sqrt(16)", 4},      {"1/4", 0.25},    {"[2]*3", 6},
    };
    for (const auto& c : cases)
    {
        const auto constant = BuildConstantFormula(c.text);
        ASSERT_TRUE(constant) << c.text;
        EXPECT_DOUBLE_EQ(constant->GetValue(), c.value) << c.text;
        const auto function = BuildFunctionFormula(c.text, "x");
        ASSERT_TRUE(function) << c.text;
        EXPECT_DOUBLE_EQ(function->Evaluate(12.0), c.value) << c.text;
        const auto binary = BuildBinaryFunctionFormula(c.text, "x", "y");
        ASSERT_TRUE(binary) << c.text;
        EXPECT_DOUBLE_EQ(binary->Evaluate(12.0, 13.0), c.value) << c.text;
    }
    // A remainder by zero is a value, not a build failure: the formula is built and evaluates to
    // NaN.
    EXPECT_TRUE(std::isnan(BuildConstantFormula("5 % 0")->GetValue()));

    EXPECT_DOUBLE_EQ(BuildFunctionFormula("x*2+1", "x")->Evaluate(3), 7);
    // A built-in constant wins over a variable of the same name, so the argument 0 is ignored.
    EXPECT_DOUBLE_EQ(BuildFunctionFormula("pi", "pi")->Evaluate(0), 3.141592653589793);
    // The sign applies before the power: (-3)^2 is 9, not -9.
    EXPECT_DOUBLE_EQ(BuildFunctionFormula("-x^2", "x")->Evaluate(3), 9);
    EXPECT_DOUBLE_EQ(BuildBinaryFunctionFormula("x - y", "x", "y")->Evaluate(5, 2), 3);
    EXPECT_DOUBLE_EQ(BuildBinaryFunctionFormula("pi", "pi", "y")->Evaluate(5, 2), 3.141592653589793);
}

TEST(FormulaBuildersTest, FailuresGiveNull)
{
    // Some of these are syntax errors; others parse but cannot be built, such as text and date
    // literals, calls with the wrong number of arguments, and names that are not known. The
    // variables are called z and w, so x is unknown as well.
    for (const char* text : {"", "  ", "1 2", "x y", "2x", "1e3", "5.", "--x", "f(1,)", "sin()", "f(1,2,3,4)",
                             "1)", "(1", "'text'", "#2010#", "if(1,2,3)", "min(1)", "Sin(x)", "x", "f()",
                             "max(1, 2, 3)", "sin(1, 2)"})
    {
        EXPECT_FALSE(BuildConstantFormula(text)) << text;
        EXPECT_FALSE(BuildFunctionFormula(text, "z")) << text;
        EXPECT_FALSE(BuildBinaryFunctionFormula(text, "z", "w")) << text;
    }
    EXPECT_FALSE(BuildConstantFormula(nullptr));
    EXPECT_FALSE(BuildFunctionFormula("x*2+1", "t"));
    EXPECT_FALSE(BuildFunctionFormula("x", nullptr));
    EXPECT_FALSE(BuildBinaryFunctionFormula("x*y", "x", nullptr));
    // The list is shorter here because unknown names are allowed: "x", "min(1)" and "Sin(x)" do
    // build. Calls with no arguments or with three or more still fail, since a free name can only
    // become a curve of one argument or a surface of two.
    for (const char* text : {"sin()", "f(1,2,3,4)", "'a'", "if(1,2,3)", "1 2"})
        EXPECT_FALSE(BuildParametrizedFunctionFormula(text, "x")) << text;
}

TEST(FormulaBuildersTest, DepthLimits)
{
    const std::string nested64 = std::string(64, '(') + "2" + std::string(64, ')');
    ASSERT_TRUE(BuildConstantFormula(nested64.c_str()));
    EXPECT_EQ(BuildConstantFormula(nested64.c_str())->GetValue(), 2);
    const std::string nested65 = "(" + nested64 + ")";
    EXPECT_FALSE(BuildConstantFormula(nested65.c_str()));

    // 200 terms stay below the parser's limit on long sums and 300 exceed it.
    const auto sum200 = BuildConstantFormula(Repeat("1", "+1", 200).c_str());
    ASSERT_TRUE(sum200);
    EXPECT_EQ(sum200->GetValue(), 200);
    EXPECT_FALSE(BuildConstantFormula(Repeat("1", "+1", 300).c_str()));
    EXPECT_FALSE(BuildFunctionFormula(Repeat("x", "+x", 100000).c_str(), "x"));
}

TEST(FormulaBuildersTest, ParametrizedNamesAndValues)
{
    auto linear = BuildParametrizedFunctionFormula("a*x + b", "x");
    ASSERT_TRUE(linear);
    ExpectNames(*linear, {"a", "b"}, {}, {}, "a*x + b");
    // Unset parameters count as zero: 0*3 + 0. Once a is 2 and b is 1, the same call gives 2*3 + 1
    // = 7.
    EXPECT_EQ(linear->GetFunction()->Evaluate(3), 0);
    EXPECT_TRUE(linear->SetParamValue("a", 2));
    EXPECT_TRUE(linear->SetParamValue("b", 1));
    EXPECT_EQ(linear->GetFunction()->Evaluate(3), 7);
    // An unknown or null name is refused and leaves the values already set alone.
    EXPECT_FALSE(linear->SetParamValue("c", 5));
    EXPECT_FALSE(linear->SetParamValue(nullptr, 5));
    EXPECT_EQ(linear->GetFunction()->Evaluate(3), 7);

    auto twice = BuildParametrizedConstantFormula("a + a");
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->SetParamValue("a", 4));
    // One call sets both uses of the name: 4 + 4.
    EXPECT_EQ(twice->GetFunction()->GetValue(), 8);

    // The number of arguments decides the kind: an unknown call with one argument is a curve, with
    // two a surface. It also decides whether a built-in is meant, so min(a, b) adds no curve or
    // surface while min(1) asks for a curve called min. Names are case sensitive, hence the curve
    // Sin.
    const struct
    {
        const char* text;
        Names params, curves, surfaces;
    } cases[] = {
        {"gain(x)", {}, {"gain"}, {}},
        {"sin(x)", {}, {}, {}},
        {"mix(a, b)", {"a", "b"}, {}, {"mix"}},
        {"min(a, b)", {"a", "b"}, {}, {}},
        {"min(1)", {}, {"min"}, {}},
        {"Sin(x)", {}, {"Sin"}, {}},
        {"pi * x + 2", {}, {}, {}},
        {"pi + y", {"y"}, {}, {}},
    };
    for (const auto& c : cases)
    {
        auto function = BuildParametrizedFunctionFormula(c.text, "x");
        ASSERT_TRUE(function) << c.text;
        ExpectNames(*function, c.params, c.curves, c.surfaces, c.text);
    }
    auto binary = BuildParametrizedBinaryFunctionFormula("x*y + k", "x", "y");
    ASSERT_TRUE(binary);
    ExpectNames(*binary, {"k"}, {}, {}, "x*y + k");
    EXPECT_TRUE(binary->SetParamValue("k", 1));
    EXPECT_EQ(binary->GetFunction()->Evaluate(2, 3), 7);
}

TEST(FormulaBuildersTest, CurvesShareOneCopy)
{
    int clones = 0;
    const CCountingFunction triple(clones);
    auto function = BuildParametrizedFunctionFormula("gain(x) + gain(1)", "x");
    ASSERT_TRUE(function);
    // Unset curves are the identity.
    EXPECT_EQ(function->GetFunction()->Evaluate(2), 3);
    EXPECT_TRUE(function->SetCurve("gain", &triple));
    // The formula calls gain twice but the curve is cloned once, so both calls use the same copy.
    EXPECT_EQ(clones, 1);
    // 2*3 + 1*3. Setting the curve again below makes one fresh clone, even for the same source
    // object.
    EXPECT_EQ(function->GetFunction()->Evaluate(2), 9);
    EXPECT_TRUE(function->SetCurve("gain", &triple));
    EXPECT_EQ(clones, 2);
    EXPECT_FALSE(function->SetCurve("other", &triple));

    auto surface = BuildParametrizedFunctionFormula("mix(x, 2) * 2", "x");
    ASSERT_TRUE(surface);
    auto product = BuildBinaryFunctionFormula("x * y", "x", "y");
    EXPECT_TRUE(surface->SetSurface("mix", product.get()));
    // The surface multiplies its arguments: (3*2)*2.
    EXPECT_EQ(surface->GetFunction()->Evaluate(3), 12);
}
