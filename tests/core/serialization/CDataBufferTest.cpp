/*
 * Exercises a tagged value buffer from three sides: its typed setters and getters, its keyed form
 * inside a CMemDataObject, and its creation through the object factory. The keyed form is a "type"
 * integer plus raw "value" bytes. The tests write it with SerializeTo, inspect it through the two
 * helpers, and feed broken variants back through DeSerializeFrom. Each test builds its own
 * buffers, so the tests can run in any order.
 */
#include "core/serialization/CDataBuffer.h"
#include "core/serialization/CMemDataObject.h"

#include "core/runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace Morvo::Serialization;

namespace
{
// The raw bytes stored under "value" in a buffer's keyed form.
std::string ValueBytes(const CMemDataObject& keyed)
{
    // ReadNewData hands over an array that the caller frees with delete[]. Null data is replaced
    // by "" because std::string must not be built from a null pointer.
    char* data = nullptr;
    int count = 0;
    EXPECT_TRUE(keyed.ReadNewData("value", data, count));
    std::string bytes(data ? data : "", static_cast<size_t>(count));
    delete[] data;
    return bytes;
}

int TypeOf(const CMemDataObject& keyed)
{
    // Starts at -2, a tag no case here writes, so an absent "type" shows up as -2.
    int type = -2;
    keyed.ReadInt("type", type);
    return type;
}
} // namespace

TEST(CDataBufferTest, KeyedFormHoldsTagAndValueBytes)
{
    CDataBuffer buffer;
    CMemDataObject keyed;

    buffer.SetInt(1);
    ASSERT_TRUE(buffer.SerializeTo(keyed));
    EXPECT_EQ(TypeOf(keyed), 2);
    EXPECT_EQ(ValueBytes(keyed), std::string("\x01\x00\x00\x00", 4));

    // The same keyed object is reused, so these checks also prove that SerializeTo replaces the
    // earlier entries: four value bytes become one.
    buffer.SetBool(true);
    buffer.SerializeTo(keyed);
    EXPECT_EQ(TypeOf(keyed), 1);
    EXPECT_EQ(ValueBytes(keyed), std::string("\x01", 1));

    buffer.SetString("hi");
    buffer.SerializeTo(keyed);
    EXPECT_EQ(TypeOf(keyed), 5);
    // The terminator is stored too, so "hi" takes three bytes.
    EXPECT_EQ(ValueBytes(keyed), std::string("hi\0", 3));

    CDataBuffer copy;
    ASSERT_TRUE(copy.DeSerializeFrom(keyed));
    EXPECT_TRUE(copy.Equals("hi"));
}

TEST(CDataBufferTest, GettersRefuseOtherKinds)
{
    CDataBuffer buffer;
    buffer.SetInt(42);
    // The starting values double as markers: a refused getter must leave its output as it was.
    int64_t wide = -1;
    double real = -1.0;
    bool flag = false;
    EXPECT_FALSE(buffer.GetInt64(wide));
    EXPECT_FALSE(buffer.GetDouble(real));
    EXPECT_FALSE(buffer.GetBool(flag));
    EXPECT_EQ(wide, -1);
    EXPECT_EQ(real, -1.0);
    EXPECT_FALSE(buffer.Equals(42.0));
    EXPECT_TRUE(buffer.Equals(42));

    buffer.SetFloat(0.5f);
    EXPECT_FALSE(buffer.GetDouble(real));
    // Equality follows floating-point comparison, so a stored NaN does not equal even NaN.
    buffer.SetDouble(NAN);
    EXPECT_FALSE(buffer.Equals(NAN));

    // A non-null marker that is not dereferenced. It proves that GetNewString really writes null
    // for a null text.
    char* text = reinterpret_cast<char*>(1);
    buffer.SetString(nullptr);
    EXPECT_TRUE(buffer.GetNewString(text));
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(buffer.Equals(static_cast<const char*>(nullptr)));
}

TEST(CDataBufferTest, CopyDataReportsSizes)
{
    CDataBuffer buffer;
    const char bytes[] = {1, 2, 3, 4, 5};
    buffer.SetData(bytes, 5);

    // With a null destination CopyData acts as a size query and succeeds.
    unsigned int size = 0;
    EXPECT_TRUE(buffer.CopyData(nullptr, size));
    EXPECT_EQ(size, 5u);

    // The size goes in as capacity and comes out as the stored size, even on failure: 3 goes in, 5
    // comes out.
    char small[3];
    size = sizeof small;
    EXPECT_FALSE(buffer.CopyData(small, size));
    EXPECT_EQ(size, 5u);

    char large[8] = {};
    size = sizeof large;
    EXPECT_TRUE(buffer.CopyData(large, size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(large[4], 5);
    EXPECT_TRUE(buffer.Equals(bytes, 5));
    EXPECT_FALSE(buffer.Equals(bytes, 4));

    buffer.SetData(nullptr, 0);
    size = sizeof large;
    EXPECT_TRUE(buffer.CopyData(large, size));
    EXPECT_EQ(size, 0u);
}

TEST(CDataBufferTest, MalformedKeyedFormsLeaveTheBufferEmpty)
{
    struct Case
    {
        const char* label;
        int type; // -2: no "type"
        std::string value;
        bool hasValue;
    };
    // Each row breaks one rule: text needs its terminator, fixed-size kinds need their exact byte
    // count, the tag must be known, and both entries must exist.
    const Case cases[] = {
        {"unterminated string", 5, std::string("hi", 2), true},
        {"short int", 2, std::string("\x01\x00", 2), true},
        {"long double", 4, std::string(9, '\0'), true},
        {"empty bool", 1, std::string(), true},
        {"unknown tag", 8, std::string("\x01", 1), true},
        {"negative tag", -7, std::string(), true},
        {"missing value", 2, std::string(), false},
        {"missing type", -2, std::string("\x01\x00\x00\x00", 4), true},
    };
    for (const Case& c : cases)
    {
        CMemDataObject keyed;
        if (c.type != -2)
            keyed.WriteInt("type", c.type);
        if (c.hasValue)
            keyed.WriteData("value", c.value.data(), static_cast<int>(c.value.size()));

        CDataBuffer buffer;
        EXPECT_FALSE(buffer.DeSerializeFrom(keyed)) << c.label;
        EXPECT_EQ(buffer.GetTag(), CDataBuffer::kEmpty) << c.label;
        EXPECT_EQ(buffer.GetSize(), 0u) << c.label;
    }
}

TEST(CDataBufferTest, MissingTypeKeepsAConsistentPreviousKind)
{
    // Without "type" the buffer keeps its int kind, and four bytes fit an int. The call still
    // returns false, yet the value becomes 4. A fresh buffer given four bytes without a type ends
    // up empty instead.
    CMemDataObject keyed;
    const int four = 4;
    keyed.WriteData("value", &four, sizeof four);
    CDataBuffer buffer;
    buffer.SetInt(1);
    EXPECT_FALSE(buffer.DeSerializeFrom(keyed));
    int value = 0;
    EXPECT_TRUE(buffer.GetInt(value));
    EXPECT_EQ(value, 4);
}

TEST(CDataBufferTest, FactoryMakesEmptyBuffersForItsExactIdOnly)
{
    const char* id = CDataBuffer::ClassId;
    std::unique_ptr<CDataBuffer> buffer(static_cast<CDataBuffer*>(Morvo::Runtime::CreateObjectByClassId(id)));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetTag(), CDataBuffer::kEmpty);

    // The lowercased id must find nothing, because class ids are matched by exact case.
    std::string lower = id;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Morvo::Runtime::CreateObjectByClassId(lower.c_str()), nullptr);
}
