/*
 * Parses formulas with CFormulaParse, prints the resulting tree as prefix text and compares it
 * with the expected form. This fixes the operator precedence, the accepted spellings and the
 * limits on depth and length. Parse creates the parser and Tree walks its nodes through the static
 * accessors; a formula without a tree reads as "null".
 */
#include "skin/formula/CFormulaParse.h"

#include <gtest/gtest.h>

#include <string>

using Morvo::AppEngine::CFormulaParse;
using Morvo::AppEngine::FormulaNode;

namespace
{
// "(op a b)" for nodes with children, the text for leaves.
std::string Tree(const FormulaNode* node)
{
    const char* text = CFormulaParse::GetText(node);
    std::string result = text ? text : "?";
    // A node without children prints without brackets, so a call with no arguments such as f()
    // reads just "f".
    const size_t count = CFormulaParse::GetChildCount(node);
    if (count == 0)
        return result;
    for (size_t i = 0; i < count; ++i)
        result += " " + Tree(CFormulaParse::GetChild(node, i));
    return "(" + result + ")";
}

std::string Parse(const char* text)
{
    const CFormulaParse parse(text);
    return parse.GetTree() ? Tree(parse.GetTree()) : "null";
}

std::string Nested(int depth, const std::string& inner)
{
    return std::string(depth, '(') + inner + std::string(depth, ')');
}
} // namespace

TEST(CFormulaParseTest, TreeTable)
{
    // The first rows settle grouping. Powers group from the left, so 2^3^2 is (2^3)^2, and a sign
    // binds tighter than a power, so -2^2 is (-2)^2. Operator words count only as whole words: or1
    // and notx are parameters.
    const struct
    {
        const char* text;
        const char* tree;
    } cases[] = {
        {"2^3^2", "(^ (^ 2 3) 2)"},
        {"a*x + b", "(+ (* (PARAM a) (PARAM x)) (PARAM b))"},
        {"-2^2", "(^ (NEGATE 2) 2)"},
        {"!a^b", "(^ (! (PARAM a)) (PARAM b))"},
        {"a < b == c < d", "(== (< (PARAM a) (PARAM b)) (< (PARAM c) (PARAM d)))"},
        {"x=1", "(= (PARAM x) 1)"},
        {"a<>b", "(<> (PARAM a) (PARAM b))"},
        {"a or b and not c", "(or (PARAM a) (and (PARAM b) (not (PARAM c))))"},
        {"or1", "(PARAM or1)"},
        {"notx", "(PARAM notx)"},
        {"dsp.input.gain", "(PARAM dsp.input.gain)"},
        {"$a", "(PARAM $a)"},
        {"sin (x)", "(sin (PARAM x))"},
        {"f()", "f"},
        {"max(1, -(-x))", "(max 1 (NEGATE (NEGATE (PARAM x))))"},
        {".5 + 2.25", "(+ .5 2.25)"},
        {"'te\\'xt' + #2010-01-01#", "(+ 'te\\'xt' #2010-01-01#)"},
        {"true", "true"},
        // Lexical errors drop characters and do not fail the parse.
        {"[2]*3", "(* 2 3)"},
        {"1 +\v 2", "(+ 1 2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.tree) << c.text;

    // Equal spellings give equal trees apart from the operator's text.
    const CFormulaParse single("x=1"), twice("x==1"), angle("a<>b"), bang("a!=b");
    EXPECT_EQ(CFormulaParse::GetType(single.GetTree()), CFormulaParse::GetType(twice.GetTree()));
    EXPECT_EQ(CFormulaParse::GetType(angle.GetTree()), CFormulaParse::GetType(bang.GetTree()));
    // The numbers themselves are fixed here, so renumbering the node types fails the test.
    EXPECT_EQ(CFormulaParse::GetType(single.GetTree()), 9);
    EXPECT_EQ(CFormulaParse::GetType(angle.GetTree()), 10);
}

TEST(CFormulaParseTest, SyntaxErrorsGiveNoTree)
{
    // Several of these sit close to valid text: ".5" parses but "5." does not, and "-(-x)" parses
    // but "--x" does not. There is no exponent form, so "1e3" fails, as does a number followed
    // directly by a name.
    for (const char* text : {"", "  ", "1 2", "x y", "2x", "1e3", "5.", ".", "--x", "-!x", "f(1,)", "1)", "(1",
                             "x ; y", "\x80", "\x01"})
        EXPECT_EQ(Parse(text), "null") << text;
    const CFormulaParse none(nullptr);
    EXPECT_EQ(none.GetTree(), nullptr);
}

TEST(CFormulaParseTest, DepthLimits)
{
    EXPECT_EQ(Parse(Nested(64, "1").c_str()), "1");
    EXPECT_EQ(Parse(Nested(65, "1").c_str()), "null");
    // Far beyond the limit the answer must still be a plain refusal, not an exhausted stack.
    EXPECT_EQ(Parse(Nested(100000, "1").c_str()), "null");

    // The loop appends 255 times, giving 256 ones, the longest sum accepted. The 257th tips it
    // over.
    std::string sum = "1";
    for (int i = 1; i < 256; ++i)
        sum += "+1";
    EXPECT_NE(Parse(sum.c_str()), "null");
    sum += "+1";
    EXPECT_EQ(Parse(sum.c_str()), "null");
}

// 400 KB of formula once cost seconds and hundreds of MB in the
// recognizers; texts past the length limit are refused unread.
TEST(CFormulaParseTest, LengthLimit)
{
    std::string spaced = "1";
    // Padding with spaces reaches the limit exactly without changing the formula, which shows that
    // blanks count towards the length and that the limit itself is allowed.
    spaced.resize(CFormulaParse::kMaxLength, ' ');
    EXPECT_EQ(Parse(spaced.c_str()), "1");
    spaced += ' ';
    EXPECT_EQ(Parse(spaced.c_str()), "null");
    // A single long number has no nesting and no operators, so the depth limits play no part in
    // this refusal.
    EXPECT_EQ(Parse(std::string(400000, '1').c_str()), "null");
}
