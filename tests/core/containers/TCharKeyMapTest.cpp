/*
 * Checks the hash functors for C-string keys, the maps built on them, and the map that stores its
 * own copy of each key. Raw pointers and string objects must hash alike, and lookups go through
 * other storage because comparing addresses would miss equal text.
 */
#include "core/containers/TCharKeyMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvo::CoreUtilities;
using Morvo::Core::CCharString;

TEST(StringKeysTest, HashIsFnv1aOfTheText)
{
    // With no byte to mix in, FNV-1a stays at its 32-bit offset basis; null text hashes like empty
    // text.
    EXPECT_EQ(CCharStringHash()(CCharString("")), 2166136261u);
    EXPECT_EQ(CCharStringHash()(CCharString(static_cast<const char*>(nullptr))), 2166136261u);
    EXPECT_EQ(CCharHash()("a"), 0xE40C292Cu);
    EXPECT_EQ(CCharHash()("foobar"), 0xBF9CF968u);
    // A byte above 0x7F would differ if one functor sign-extended it and the other did not.
    EXPECT_EQ(CCharHash()("\xE9"), CCharStringHash()(CCharString("\xE9")));
}

TEST(StringKeysTest, CStringMapsMatchEqualTextAtAnotherAddress)
{
    TCharMap<int> map;
    const std::string stored = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
    map.emplace(stored.c_str(), 1);
    const std::string lookup = stored; // same text, other storage
    ASSERT_NE(lookup.c_str(), stored.c_str());
    EXPECT_EQ(map.count(lookup.c_str()), 1u);

    TCharStringMap<int> byString;
    byString.emplace(CCharString("Knob"), 2);
    EXPECT_EQ(byString.count(CCharString("Knob")), 1u);
    EXPECT_EQ(byString.count(CCharString("knob")), 0u);
}

TEST(TCharKeyMapTest, InsertCopiesKeysAndNeverReplaces)
{
    TCharKeyMap<int> map;
    char key[] = "gain";
    auto first = map.Insert(key, 1);
    ASSERT_TRUE(first.second);
    EXPECT_NE(first.first->first, key); // the map keeps its own copy
    std::strcpy(key, "xxxx");
    EXPECT_NE(map.find("gain"), map.end());

    char again[] = "gain";
    auto second = map.Insert(again, 2);
    EXPECT_FALSE(second.second);
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(map.find("gain")->second, 1);

    // Null and empty keys are refused: nothing is inserted and the iterator is end().
    EXPECT_FALSE(map.Insert(nullptr, 3).second);
    EXPECT_EQ(map.Insert("", 3).first, map.end());
    EXPECT_EQ(map.size(), 1u);

    map.erase(map.find("gain"));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(nullptr), map.end());
}
