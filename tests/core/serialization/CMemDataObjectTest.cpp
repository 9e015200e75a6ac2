/*
 * Checks how a keyed in-memory object stores, copies and rebuilds values of different kinds.
 * FillTree and ExpectTree work as a pair: one writes eight values and the other reads them back,
 * so a test only has to move the content between the two, by the keyed form or by a copy. Leaf
 * supplies the nested object, and Probe one that looks at the stream's attributes. The last test
 * builds keyed forms by hand, with parts left out or a wrong count, and pins down what a failed
 * load leaves behind.
 */
#include "core/serialization/CMemDataObject.h"

#include "core/containers/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvo::Serialization;

namespace
{
// A small tree of values: scalars of every kind and one nested object.
struct Leaf : ISerializable
{
    int number = 0;
    std::string text;
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        return stream.WriteInt("number", number) && stream.WriteString("text", text.c_str());
    }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        char* read = nullptr;
        // ReadNewString hands over an array that the caller frees with delete[]. If ReadInt fails,
        // the && skips the string read, read stays null, text becomes empty and delete[] on null
        // does nothing.
        const bool ok = stream.ReadInt("number", number) && stream.ReadNewString("text", read);
        text = read ? read : "";
        delete[] read;
        return ok;
    }
};

// Writes eight top-level values. The keyed form test expects exactly that number, so adding one
// here changes its 8 and calls for a matching check in ExpectTree.
void FillTree(CMemDataObject& object)
{
    object.WriteBool("flag", true);
    object.WriteInt("int", -3);
    object.WriteFloat("float", 0.25f);
    object.WriteDouble("double", 1e300);
    object.WriteInt64("int64", INT64_MIN);
    object.WriteString("string", "µs");
    const unsigned char bytes[] = {0, 255, 7};
    object.WriteData("data", bytes, 3);
    Leaf leaf;
    leaf.number = 12;
    leaf.text = "leaf";
    object.WriteObject("leaf", leaf);
}

void ExpectTree(const CMemDataObject& object)
{
    bool flag = false;
    int number = 0;
    float single = 0;
    double real = 0;
    int64_t wide = 0;
    EXPECT_TRUE(object.ReadBool("flag", flag) && flag);
    EXPECT_TRUE(object.ReadInt("int", number));
    EXPECT_EQ(number, -3);
    EXPECT_TRUE(object.ReadFloat("float", single));
    EXPECT_EQ(single, 0.25f);
    EXPECT_TRUE(object.ReadDouble("double", real));
    EXPECT_EQ(real, 1e300);
    EXPECT_TRUE(object.ReadInt64("int64", wide));
    EXPECT_EQ(wide, INT64_MIN);
    char* text = nullptr;
    EXPECT_TRUE(object.ReadNewString("string", text));
    EXPECT_STREQ(text, "µs");
    delete[] text;
    char* data = nullptr;
    int count = 0;
    EXPECT_TRUE(object.ReadNewData("data", data, count));
    // ASSERT leaves this helper when the count is off, so data[1] is not read beyond a shorter
    // array.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 255);
    delete[] data;
    Leaf leaf;
    EXPECT_TRUE(object.ReadObject("leaf", leaf));
    EXPECT_EQ(leaf.number, 12);
    EXPECT_EQ(leaf.text, "leaf");
}
} // namespace

TEST(CMemDataObjectTest, WritingANameReplacesItsValueOfAnyKind)
{
    CMemDataObject object;
    object.WriteInt("gain", 3);
    object.WriteString("gain", "loud");
    int number = 0;
    // The string took the place of the int under the same name, so reading the old kind fails and
    // the count stays at 1.
    EXPECT_FALSE(object.ReadInt("gain", number));
    char* text = nullptr;
    EXPECT_TRUE(object.ReadNewString("gain", text));
    EXPECT_STREQ(text, "loud");
    delete[] text;
    EXPECT_EQ(object.GetCount(), 1);

    EXPECT_TRUE(object.RemoveValue("absent"));
    EXPECT_TRUE(object.RemoveValue("gain"));
    EXPECT_FALSE(object.HasValue("gain"));

    Leaf leaf;
    object.WriteObject("leaf", leaf);
    // A nested object is neither a string nor raw data: both reads fail rather than convert it.
    EXPECT_FALSE(object.ReadNewString("leaf", text));
    EXPECT_FALSE(object.ReadNewData("leaf", text, number));
}

TEST(CMemDataObjectTest, KeyedFormRoundTripsATree)
{
    CMemDataObject first;
    FillTree(first);
    CMemDataObject keyed;
    ASSERT_TRUE(first.SerializeTo(keyed));
    int64_t count = 0;
    EXPECT_TRUE(keyed.ReadInt64("ItemsCount", count));
    EXPECT_EQ(count, 8);

    CMemDataObject third;
    // Loading replaces the content instead of merging into it, so this value must be gone
    // afterwards.
    third.WriteInt("stale", 1);
    ASSERT_TRUE(third.DeSerializeFrom(keyed));
    EXPECT_FALSE(third.HasValue("stale"));
    ExpectTree(third);
}

TEST(CMemDataObjectTest, CopiesAreDeepAndSelfAssignmentKeepsContent)
{
    CMemDataObject source;
    FillTree(source);

    CMemDataObject copied;
    ASSERT_TRUE(source.CopyTo(copied));
    ExpectTree(copied);

    CMemDataObject constructed(source);
    // Emptying the source before the check shows that the constructed copy does not depend on it.
    source.Clear();
    ExpectTree(constructed);

    CMemDataObject& alias = constructed;
    // Both sides are the same object; an assignment that cleared its target before copying would
    // lose the tree.
    constructed = alias;
    ExpectTree(constructed);
}

TEST(CMemDataObjectTest, AttributesReachNestedObjects)
{
    Morvo::Containers::CNamedAttributes attributes;
    attributes.SetValue("ApplicativeContext", "Undo");

    struct Probe : ISerialize
    {
        mutable const char* seen = nullptr;
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            seen = stream.GetAttributes() ? stream.GetAttributes()->GetValue("ApplicativeContext") : nullptr;
            return true;
        }
    } probe;
    CMemDataObject object(&attributes);
    object.WriteObject("child", probe);
    EXPECT_STREQ(probe.seen, "Undo");
}

TEST(CMemDataObjectTest, MalformedKeyedFormsFailCleanly)
{
    // Builds a keyed form with `count` and the given items.
    struct Item
    {
        const char* name; // null: no "ItemName"
        bool hasValue;
    };
    auto keyedForm = [](bool hasCount, int64_t count, std::initializer_list<Item> items)
    {
        CMemDataObject keyed;
        if (hasCount)
            keyed.WriteInt64("ItemsCount", count);
        int i = 0;
        for (const Item& item : items)
        {
            // The index goes up here, before the value is taken from i: item 0 is stored as
            // "ItemName0" and "Item0" but holds 1, and item 1 holds 2.
            const std::string index = std::to_string(i++);
            if (item.name)
                keyed.WriteString(("ItemName" + index).c_str(), item.name);
            if (item.hasValue)
            {
                CMemDataObject buffer;
                buffer.WriteInt("type", 2);
                const int value = i;
                buffer.WriteData("value", &value, 4);
                keyed.WriteObject(("Item" + index).c_str(), CMemDataObjectWriter(&buffer));
            }
        }
        return keyed;
    };

    struct Case
    {
        const char* label;
        CMemDataObject keyed;
        bool result;
        int count;
    };
    // A bad item makes the load fail without stopping it: with three items and the second unnamed,
    // the result is false but 2 values are kept. A negative or huge count yields no value although
    // an item is present. The expected counts leave no room for "old", so a failed load drops the
    // earlier content too.
    Case cases[] = {
        {"missing count", keyedForm(false, 0, {{"a", true}}), false, 0},
        {"zero count", keyedForm(true, 0, {}), true, 0},
        {"missing name", keyedForm(true, 3, {{"a", true}, {nullptr, true}, {"c", true}}), false, 2},
        {"missing value", keyedForm(true, 2, {{"a", false}, {"b", true}}), false, 1},
        {"duplicate names", keyedForm(true, 2, {{"a", true}, {"a", true}}), true, 1},
        {"count beyond items", keyedForm(true, 3, {{"a", true}}), false, 1},
        {"negative count", keyedForm(true, -1, {{"a", true}}), false, 0},
        {"huge count", keyedForm(true, INT64_C(1) << 40, {{"a", true}}), false, 0},
    };
    for (Case& c : cases)
    {
        CMemDataObject target;
        target.WriteInt("old", 1);
        EXPECT_EQ(target.DeSerializeFrom(c.keyed), c.result) << c.label;
        EXPECT_EQ(target.GetCount(), c.count) << c.label;
    }

    // The first of two equal names wins.
    CMemDataObject target;
    target.DeSerializeFrom(keyedForm(true, 2, {{"a", true}, {"a", true}}));
    int value = 0;
    EXPECT_TRUE(target.ReadInt("a", value));
    EXPECT_EQ(value, 1);
}
