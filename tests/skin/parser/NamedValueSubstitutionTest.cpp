/*
 * Checks the replacement of delimited names by values from an attribute map, first inside one
 * string and then across the values of a whole attribute set. Both functions edit their argument
 * in place and return whether anything was replaced.
 */
#include "skin/parser/NamedValueSubstitution.h"

#include "core/containers/CNamedAttributes.h"

#include <gtest/gtest.h>

using Morvo::AppEngine::SubstituteInAttributes;
using Morvo::AppEngine::SubstituteNamedValues;
using Morvo::Containers::CNamedAttributes;
using Morvo::Core::CCharString;

TEST(NamedValueSubstitutionTest, ReplacesDelimitedNamesOnce)
{
    CNamedAttributes onlyA;
    onlyA.SetValue("A", "1");
    CNamedAttributes aAndB(onlyA);
    aAndB.SetValue("B", "2");
    CNamedAttributes nested;
    nested.SetValue("A", "$B$");
    nested.SetValue("B", "2");

    // In "$A$B$" the middle delimiter closes A and also opens B, which gives "12". When B is
    // unknown it goes away with A and leaves "1B$". A value that itself looks like a name, "$B$",
    // is inserted but not expanded again.
    struct Case
    {
        const CNamedAttributes* map;
        const char* text;
        const char* expected;
        bool changed;
    } cases[] = {
        {&onlyA, "x$A$y", "x1y", true}, {&aAndB, "$A$B$", "12", true},
        {&onlyA, "$A$B$", "1B$", true}, {&nested, "$A$", "$B$", true},
        {&aAndB, "$$", "$$", false},    {&aAndB, "x$C$y", "x$C$y", false},
        {&aAndB, "$a$", "$a$", false},  {&aAndB, "no names", "no names", false},
    };
    for (const Case& c : cases)
    {
        CCharString text(c.text);
        EXPECT_EQ(SubstituteNamedValues(*c.map, text, '$'), c.changed) << c.text;
        EXPECT_STREQ(text.GetString(), c.expected) << c.text;
    }
}

TEST(NamedValueSubstitutionTest, AttributesChangeValuesNeverNames)
{
    CNamedAttributes variables;
    variables.SetValue("w", "40");
    CNamedAttributes attributes;
    attributes.SetValue("$w$", "$w$px");
    attributes.SetValue("id", "k");
    EXPECT_TRUE(SubstituteInAttributes(variables, attributes, '$'));
    EXPECT_STREQ(attributes.GetValue("$w$"), "40px");
    EXPECT_STREQ(attributes.GetValue("id"), "k");
    EXPECT_EQ(attributes.GetCount(), 2);
    // An empty map has nothing to put in, so the call reports no change.
    EXPECT_FALSE(SubstituteInAttributes(CNamedAttributes(), attributes, '$'));
}
