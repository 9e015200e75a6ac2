/*
 * Checks the functions that turn attribute words into style and modifier numbers. Each table row
 * names a reader, sets at most one attribute and states the number expected back. Unknown words,
 * other capitalisation and absent attributes all give 0, so a caller cannot tell them apart by the
 * result.
 */
#include "elements/AttributeWords.h"

#include "core/containers/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using Morvo::Containers::CNamedAttributes;
using WordReader = std::function<int(const Morvo::Containers::IConstNamedAttributes&)>;

struct WordCase
{
    const char* label;
    WordReader read;
    const char* attribute;
    const char* value; // null: absent
    int expected;
};

// The wrappers fix the attribute name, giving readers with different parameters one signature for
// the table.
const WordReader kPen = [](const auto& a)
{
    return Morvo::AppEngine::ReadPenStyle(a, "origin_pen_style");
};
const WordReader kCurve = [](const auto& a)
{
    return Morvo::AppEngine::ReadCurveGraphStyle(a, "graph_style");
};
const WordReader kXY = [](const auto& a)
{
    return Morvo::AppEngine::ReadXYGraphStyle(a, "graph_style");
};
// This reader takes no name, so its rows must use the attribute it looks up by itself.
const WordReader kReset = [](const auto& a)
{
    return Morvo::AppEngine::ReadResetModifierKey(a);
};

TEST(AttributeWordsTest, WordsCompareExactlyAndDefaultToZero)
{
    const WordCase cases[] = {
        {"pen dash", kPen, "origin_pen_style", "dash", 1},
        {"pen dot", kPen, "origin_pen_style", "dot", 2},
        {"pen dash_dot", kPen, "origin_pen_style", "dash_dot", 3},
        {"pen dash_dot_dot", kPen, "origin_pen_style", "dash_dot_dot", 4},
        {"pen Dash", kPen, "origin_pen_style", "Dash", 0},
        {"pen other attribute", kPen, "pen_style", "dash", 0},
        {"pen absent", kPen, "origin_pen_style", nullptr, 0},
        {"curve bargraph", kCurve, "graph_style", "bargraph", 1},
        {"curve filled", kCurve, "graph_style", "filled", 2},
        {"curve line", kCurve, "graph_style", "line", 0},
        {"xy curve", kXY, "graph_style", "curve", 1},
        {"xy curves", kXY, "graph_style", "curves", 0},
        {"reset ctrl", kReset, "reset_modifier_key", "ctrl", 2},
        {"reset alt", kReset, "reset_modifier_key", "alt", 0},
        {"reset Ctrl", kReset, "reset_modifier_key", "Ctrl", 0},
    };
    for (const WordCase& c : cases)
    {
        // A fresh set for each row keeps an earlier word from leaking into the absent case.
        CNamedAttributes attributes;
        if (c.value)
            attributes.SetValue(c.attribute, c.value);
        EXPECT_EQ(c.read(attributes), c.expected) << c.label;
    }
}

} // namespace
