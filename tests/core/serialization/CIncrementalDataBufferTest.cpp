/*
 * Pins down when a buffer counts as equal to a candidate value, which is the question that decides
 * whether a stored value can be shared instead of stored again. A table of setter and comparison
 * pairs covers equality. The other two tests check that getters demand both the right kind and the
 * right size, and how the copying calls report sizes. Each test drives a single buffer through
 * successive setters, except the table, which uses a new buffer per row.
 */
#include "core/serialization/CIncrementalDataBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

using namespace Morvo::Serialization;

TEST(CIncrementalDataBufferTest, EqualityDecidesSharing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char bytes[] = {1, 2, 3};
    const char other[] = {1, 2, 4};
    using Set = std::function<void(CIncrementalDataBuffer&)>;
    using Equals = std::function<bool(const CIncrementalDataBuffer&)>;
    // A row pairs one write with one comparison. Both are type-erased callables, so overloads for
    // different value types fit in the same table.
    struct Case
    {
        const char* label;
        Set set;
        Equals equals;
        bool expected;
    };
    // Equality needs the same kind, the same width and equal content. An int 7 therefore differs
    // from an int64 7, and the two bytes of "a" set as data differ from the text "a". Zeros of
    // either sign are equal, NaN equals nothing, and null text is distinct from empty text.
    const Case cases[] = {
        {"0.0 equals -0.0", [](auto& b) { b.SetDouble(-0.0); }, [](auto& b) { return b.Equals(0.0); }, true},
        {"0.0f equals -0.0f", [](auto& b) { b.SetFloat(-0.0f); }, [](auto& b) { return b.Equals(0.0f); },
         true},
        {"NaN never equal", [&](auto& b) { b.SetDouble(nan); }, [&](auto& b) { return b.Equals(nan); },
         false},
        {"NaN float never equal", [](auto& b) { b.SetFloat(NAN); },
         [](auto& b) { return b.Equals(float(NAN)); }, false},
        {"float is not double", [](auto& b) { b.SetFloat(1.0f); }, [](auto& b) { return b.Equals(1.0); },
         false},
        {"int equals int", [](auto& b) { b.SetInt(7); }, [](auto& b) { return b.Equals(7); }, true},
        {"int is not int64", [](auto& b) { b.SetInt(7); }, [](auto& b) { return b.Equals(int64_t{7}); },
         false},
        {"int64 is not int", [](auto& b) { b.SetInt64(7); }, [](auto& b) { return b.Equals(7); }, false},
        {"int64 equals int64", [](auto& b) { b.SetInt64(-1); }, [](auto& b) { return b.Equals(int64_t{-1}); },
         true},
        {"bool", [](auto& b) { b.SetBool(true); }, [](auto& b) { return b.Equals(true); }, true},
        {"bool differs", [](auto& b) { b.SetBool(true); }, [](auto& b) { return b.Equals(false); }, false},
        {"null texts", [](auto& b) { b.SetString(nullptr); }, [](auto& b) { return b.Equals(nullptr); },
         true},
        {"empty text", [](auto& b) { b.SetString(""); }, [](auto& b) { return b.Equals(""); }, true},
        {"empty text is not null", [](auto& b) { b.SetString(""); },
         [](auto& b) { return b.Equals(nullptr); }, false},
        {"null text is not empty", [](auto& b) { b.SetString(nullptr); },
         [](auto& b) { return b.Equals(""); }, false},
        {"text", [](auto& b) { b.SetString("drive"); }, [](auto& b) { return b.Equals("drive"); }, true},
        {"data", [&](auto& b) { b.SetData(bytes, 3); }, [&](auto& b) { return b.Equals(bytes, 3); }, true},
        {"data bytes differ", [&](auto& b) { b.SetData(bytes, 3); },
         [&](auto& b) { return b.Equals(other, 3); }, false},
        {"data counts differ", [&](auto& b) { b.SetData(bytes, 3); },
         [&](auto& b) { return b.Equals(bytes, 2); }, false},
        {"null data", [](auto& b) { b.SetData(nullptr, 0); }, [](auto& b) { return b.Equals(nullptr, 0); },
         true},
        {"zero-length block is not empty data", [&](auto& b) { b.SetData(bytes, 0); },
         [&](auto& b) { return b.Equals(bytes, 0); }, false},
        {"data is not text", [](auto& b) { b.SetData("a", 2); }, [](auto& b) { return b.Equals("a"); },
         false},
    };
    for (const Case& c : cases)
    {
        // A new buffer per row keeps the kind set by one row from affecting the next.
        CIncrementalDataBuffer buffer;
        c.set(buffer);
        EXPECT_EQ(c.equals(buffer), c.expected) << c.label;
    }
}

TEST(CIncrementalDataBufferTest, GettersNeedKindAndSize)
{
    CIncrementalDataBuffer buffer;
    // 1 << 40 does not fit in 32 bits, so a getter that narrowed silently would give a wrong
    // number. GetType reports the general integer kind, and the size of 8 is what tells an int64
    // from an int.
    buffer.SetInt64(INT64_C(1) << 40);
    EXPECT_EQ(buffer.GetType(), CIncrementalDataBuffer::kInteger);
    EXPECT_EQ(buffer.GetSize(), 8u);
    int narrow = 5;
    EXPECT_FALSE(buffer.GetInt(narrow));
    EXPECT_EQ(narrow, 5);
    int64_t wide = 0;
    EXPECT_TRUE(buffer.GetInt64(wide));
    EXPECT_EQ(wide, INT64_C(1) << 40);
    double real = 2;
    EXPECT_FALSE(buffer.GetDouble(real));
    EXPECT_EQ(real, 2);

    buffer.SetString(nullptr);
    // The pointer starts at a real address, so the null check below shows that GetNewString
    // overwrote it. Null text is a success with size 0, not a failure.
    char sentinel = 0;
    char* text = &sentinel;
    EXPECT_TRUE(buffer.GetNewString(text));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);

    // Two characters plus the terminator give size 3. The returned array belongs to the caller,
    // hence the delete[].
    buffer.SetString("ab");
    EXPECT_EQ(buffer.GetSize(), 3u);
    EXPECT_TRUE(buffer.GetNewString(text));
    EXPECT_STREQ(text, "ab");
    delete[] text;
    // A buffer holding text has no nested object and answers null.
    EXPECT_EQ(buffer.GetNestedObject(), nullptr);
}

TEST(CIncrementalDataBufferTest, CopyDataReportsAndChecksTheSize)
{
    CIncrementalDataBuffer buffer;
    const char bytes[] = {9, 8, 7, 6};
    buffer.SetData(bytes, 4);

    unsigned int count = 0;
    EXPECT_TRUE(buffer.CopyData(nullptr, count));
    EXPECT_EQ(count, 4u);
    // Room for 2 bytes is too little for 4. The call fails, reports the needed size, and leaves
    // the destination unwritten, which small[0] still being 0 shows.
    char small[2] = {};
    count = 2;
    EXPECT_FALSE(buffer.CopyData(small, count));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(small[0], 0);
    char room[8] = {};
    count = 8;
    EXPECT_TRUE(buffer.CopyData(room, count));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(room[3], 6);

    // A zero-length block with a non-null source still counts as data: both copying calls succeed
    // and report 0.
    buffer.SetData(bytes, 0);
    count = 8;
    EXPECT_TRUE(buffer.CopyData(room, count));
    EXPECT_EQ(count, 0u);
    // Starts with a non-null pointer and size 3, so that null and 0 afterwards must come from
    // GetNewData.
    char* copy = room;
    int size = 3;
    EXPECT_TRUE(buffer.GetNewData(copy, size));
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(size, 0);

    // Bytes of another kind are not exposed as data: both calls refuse a bool, even when CopyData
    // is merely asked for the size.
    buffer.SetBool(false);
    EXPECT_FALSE(buffer.CopyData(nullptr, count));
    EXPECT_FALSE(buffer.GetNewData(copy, size));
}
