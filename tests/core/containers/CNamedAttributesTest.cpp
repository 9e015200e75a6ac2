/*
 * Exercises a store of text values under text names: copying on entry, replacement, null and empty
 * arguments, iteration, and copying between stores. PairsOf turns a store into a sorted map, so
 * the comparisons do not depend on the order in which the iterators walk. The iterators must be
 * placed with First before they yield anything.
 */
#include "core/containers/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using Morvo::Containers::CNamedAttributes;
using Morvo::Containers::IConstNamedAttributes;
using Morvo::Containers::IConstValueIterator;

namespace
{
// The pairs as the two iterators walk them in step.
std::map<std::string, std::string> PairsOf(const IConstNamedAttributes& attributes)
{
    std::map<std::string, std::string> pairs;
    // The caller owns the iterators that the store creates, hence the unique_ptr.
    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.CreateNameIterator());
    std::unique_ptr<IConstValueIterator<const char*>> values(attributes.CreateValueIterator());
    for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
        pairs.emplace(names->GetValue(), values->GetValue());
    // If one iterator ended earlier, names and values would be out of step and the map would
    // silently lack entries.
    EXPECT_EQ(names->IsEnd(), values->IsEnd());
    return pairs;
}
} // namespace

TEST(CNamedAttributesTest, StoresCopiesAndReplaces)
{
    CNamedAttributes attributes;
    char value[] = "Undo";
    attributes.SetValue("ApplicativeContext", value);
    // Changing the caller's buffer after the call shows that the store kept its own copy.
    value[0] = 'X';
    EXPECT_STREQ(attributes.GetValue("ApplicativeContext"), "Undo");
    attributes.SetValue("ApplicativeContext", "Preset");
    EXPECT_STREQ(attributes.GetValue("ApplicativeContext"), "Preset");
    EXPECT_EQ(attributes.GetValue("applicativecontext"), nullptr);
    EXPECT_EQ(attributes.GetCount(), 1);
}

TEST(CNamedAttributesTest, NullAndEmptyRules)
{
    CNamedAttributes attributes;
    // A null value is stored as empty text, which keeps it distinct from an absent name, for which
    // GetValue returns null.
    attributes.SetValue("a", nullptr);
    EXPECT_STREQ(attributes.GetValue("a"), "");
    attributes.SetValue("b", "");
    EXPECT_STREQ(attributes.GetValue("b"), "");
    // Null and empty names are ignored, so the count stays at the two entries a and b.
    attributes.SetValue("", "x");
    attributes.SetValue(nullptr, "x");
    EXPECT_EQ(attributes.GetValue(nullptr), nullptr);
    EXPECT_EQ(attributes.GetValue(""), nullptr);
    EXPECT_EQ(attributes.GetCount(), 2);
    attributes.Remove(nullptr);
    attributes.Remove("absent");
    EXPECT_EQ(attributes.GetCount(), 2);
}

TEST(CNamedAttributesTest, IteratorsWalkNamesAndValuesInStep)
{
    CNamedAttributes attributes;
    // The temporary strings die at the end of each call, so the entries rely on the store's
    // copies.
    for (int i = 0; i < 40; ++i)
        attributes.SetValue(("name" + std::to_string(i)).c_str(), ("value" + std::to_string(i)).c_str());
    const auto pairs = PairsOf(attributes);
    ASSERT_EQ(pairs.size(), 40u);
    // Cutting off "name" and "value" leaves the number: name17 must pair with value17.
    for (const auto& [name, value] : pairs)
        EXPECT_EQ(name.substr(4), value.substr(5));

    // A fresh iterator stands at the end until First.
    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.CreateNameIterator());
    EXPECT_TRUE(names->IsEnd());
    names->First();
    EXPECT_FALSE(names->IsEnd());
    names->Reset();
    EXPECT_TRUE(names->IsEnd());
}

TEST(CNamedAttributesTest, RemoveClearCopyAndAssign)
{
    CNamedAttributes source;
    source.SetValue("a", "1");
    source.SetValue("b", "2");

    CNamedAttributes copy(source);
    const IConstNamedAttributes& asInterface = source;
    CNamedAttributes interfaceCopy(asInterface);
    EXPECT_EQ(PairsOf(copy), PairsOf(source));
    EXPECT_EQ(PairsOf(interfaceCopy), PairsOf(source));

    copy.Remove("a");
    EXPECT_EQ(copy.GetValue("a"), nullptr);
    EXPECT_STREQ(source.GetValue("a"), "1");

    CNamedAttributes target;
    target.SetValue("c", "3");
    // CopyFrom merges: c stays beside a and b, making 3. Assign replaces, which leaves 2.
    target.CopyFrom(source);
    EXPECT_EQ(target.GetCount(), 3);
    target.Assign(source);
    EXPECT_EQ(PairsOf(target), PairsOf(source));
    // Assigning a store to itself must not clear the entries before they are read.
    target.Assign(target);
    EXPECT_EQ(target.GetCount(), 2);

    target.Clear();
    EXPECT_EQ(target.GetCount(), 0);
    EXPECT_TRUE(PairsOf(target).empty());
}
