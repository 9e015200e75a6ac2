/*
 * Tests how a lookup table is written to and read from a data stream: its range, sample count and
 * raw sample bytes. Helpers write a small table and read it into another whose contents differ, so
 * a value left behind or wrongly replaced shows. A read that meets unusable values must leave the
 * target as it was, while one that finds them absent resets it unless the stream is incremental.
 */
#include "math/tables/TLookupTableSerializer.h"
#include "math/tables/TConstrainedSplineInterpolator.h"
#include "math/tables/TLinearInterpolator.h"
#include "math/tables/TLookupTable.h"
#include "math/tables/TNearestInterpolator.h"

#include "TestStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Morvo::Core;
using MathTests::IncrementalStream;
using Morvo::Serialization::CMemDataObject;
using Morvo::Serialization::TLookupTableDeSerializer;
using Morvo::Serialization::TLookupTableSerializer;

namespace
{
using FloatSpline = TLookupTable<float, TConstrainedSplineInterpolator<float, float>>;
using DoubleLinear = TLookupTable<double, TLinearInterpolator<double, double>>;
using DoubleNearest = TLookupTable<double, TNearestInterpolator<double, double>>;

// Starts empty so that SetValues sets the count and builds the guards; the range comes as double
// and is cast to the table's own type.
template <class Table>
Table MakeTable(std::vector<typename Table::ValueType> samples, double min, double max)
{
    using T = typename Table::ValueType;
    Table table(0, nullptr, static_cast<T>(min), static_cast<T>(max));
    table.SetValues(samples.data(), static_cast<int>(samples.size()));
    return table;
}

// Copies the samples without the guards, so tables can be compared by what they were given rather
// than by their padding.
template <class Table>
std::vector<typename Table::ValueType> Samples(const Table& table)
{
    const auto* samples = table.GetSamples();
    return {samples, samples + table.GetCount()};
}

template <class Table>
CMemDataObject Write(const Table& table)
{
    CMemDataObject stream;
    EXPECT_TRUE(TLookupTableSerializer<Table>(&table).SerializeTo(stream));
    return stream;
}

// The result is passed back unchecked because several tests expect the read to fail.
template <class Table>
bool Read(Table& table, const Morvo::Serialization::IReadDataStream& stream)
{
    return TLookupTableDeSerializer<Table>(&table).DeSerializeFrom(stream);
}
} // namespace

TEST(TLookupTableSerializerTest, FloatTableStoresFloatsAndLittleEndianSamplesWithoutGuards)
{
    const FloatSpline table = MakeTable<FloatSpline>({1.5f, -2.0f, 0.25f}, -1, 3);
    const CMemDataObject stream = Write(table);
    EXPECT_EQ(stream.GetCount(), 4);
    float min = 0, max = 0;
    double wrongKind = 0;
    EXPECT_TRUE(stream.ReadFloat("min", min));
    EXPECT_TRUE(stream.ReadFloat("max", max));
    // Written as a float, the value does not read back as a double.
    EXPECT_FALSE(stream.ReadDouble("min", wrongKind));
    EXPECT_EQ(min, -1.0f);
    EXPECT_EQ(max, 3.0f);
    int count = 0;
    EXPECT_TRUE(stream.ReadInt("valuesCount", count));
    EXPECT_EQ(count, 3);

    char* data = nullptr;
    int size = 0;
    ASSERT_TRUE(stream.ReadNewData("values", data, size));
    // ReadNewData hands over a new array, freed here with delete[].
    const std::unique_ptr<char[]> bytes(data);
    // Three floats of 4 bytes; with the spline's three guards it would be 24.
    ASSERT_EQ(size, 12);
    const unsigned char minusTwo[] = {0x00, 0x00, 0x00, 0xC0}; // -2.0f, little-endian
    EXPECT_EQ(std::memcmp(bytes.get() + 4, minusTwo, 4), 0);
}

TEST(TLookupTableSerializerTest, RoundTripRestoresRangeSamplesAndGuards)
{
    const FloatSpline source = MakeTable<FloatSpline>({1, 4, 2, 8}, 0, 6);
    FloatSpline target(2, nullptr, 5, 9);
    EXPECT_TRUE(Read(target, Write(source)));
    EXPECT_EQ(target.GetMin(), 0.0f);
    EXPECT_EQ(target.GetMax(), 6.0f);
    // 4 - 1 = 3 steps over a range of 6 give 0.5 positions per unit.
    EXPECT_EQ(target.GetScale(), 0.5f);
    // One guard repeats the first sample in front and two repeat the last behind; the stream holds
    // none, so the read has to rebuild them.
    EXPECT_EQ(std::vector<float>(target.GetStorage().begin(), target.GetStorage().end()),
              (std::vector<float>{1, 1, 4, 2, 8, 8, 8}));
    for (float x : {0.0f, 0.7f, 3.1f, 6.0f})
        EXPECT_EQ(target.GetValue(x), source.GetValue(x));

    const DoubleNearest doubles = MakeTable<DoubleNearest>({0.1, 0.2}, -1, 1);
    DoubleNearest doubleTarget(0, nullptr, 0, 0);
    EXPECT_TRUE(Read(doubleTarget, Write(doubles)));
    EXPECT_EQ(Samples(doubleTarget), (std::vector<double>{0.1, 0.2}));
}

TEST(TLookupTableSerializerTest, EmptyTableRoundTripsAndStaysEmpty)
{
    DoubleLinear empty(0, nullptr, 0, 0);
    const CMemDataObject stream = Write(empty);
    DoubleLinear target = MakeTable<DoubleLinear>({1, 2, 3}, 0, 1);
    EXPECT_TRUE(Read(target, stream));
    EXPECT_EQ(target.GetCount(), 0);
    EXPECT_EQ(target.GetValue(0.5), 0.0);
}

// A count the stored values do not back once sized the table anyway (13 KB
// of XML made 407 MB) and reported success: it fails and changes nothing.
TEST(TLookupTableSerializerTest, ValuesOfTheWrongSizeFailTheReadAndChangeNothing)
{
    for (int count : {4, 2, 1 << 20})
    {
        CMemDataObject stream = Write(MakeTable<DoubleLinear>({1, 2, 3}, 0, 1));
        // The values still take 3 * 8 = 24 bytes, while 4 samples need 32 and 2 need 16: too few
        // and too many bytes both fail.
        stream.WriteInt("valuesCount", count);
        DoubleLinear target = MakeTable<DoubleLinear>({7, 8}, 5, 6);
        EXPECT_FALSE(Read(target, stream)) << count;
        EXPECT_EQ(Samples(target), (std::vector<double>{7, 8})) << count;
        EXPECT_EQ(target.GetMin(), 5.0) << count;
    }
}

TEST(TLookupTableSerializerTest, MissingValuesResetUnlessTheStreamIsIncremental)
{
    DoubleLinear table = MakeTable<DoubleLinear>({1, 2, 3}, 2, 4);
    // A plain stream without the values fails the read, zeroes the range and empties the table.
    EXPECT_FALSE(Read(table, CMemDataObject()));
    EXPECT_EQ(table.GetMin(), 0.0);
    EXPECT_EQ(table.GetMax(), 0.0);
    EXPECT_EQ(table.GetCount(), 0);

    DoubleLinear kept = MakeTable<DoubleLinear>({1, 2, 3}, 2, 4);
    IncrementalStream onlyMax;
    onlyMax.WriteDouble("max", 10);
    // Here the absent min, count and values keep what the table had, and the read succeeds.
    EXPECT_TRUE(Read(kept, onlyMax));
    EXPECT_EQ(kept.GetMin(), 2.0);
    EXPECT_EQ(kept.GetMax(), 10.0);
    EXPECT_EQ(Samples(kept), (std::vector<double>{1, 2, 3}));

    // A float table does not take doubles, and keeps what it had.
    CMemDataObject doubles = Write(MakeTable<DoubleLinear>({1, 2}, 0, 1));
    FloatSpline floats = MakeTable<FloatSpline>({4}, 1, 2);
    EXPECT_FALSE(Read(floats, doubles));
    EXPECT_EQ(floats.GetMin(), 1.0f);
    EXPECT_EQ(floats.GetCount(), 1);
}

TEST(TLookupTableSerializerTest, ImplausibleCountIsRefusedAndChangesNothing)
{
    // Negative counts, one past 2^20 and the largest int, whose size in bytes, 2147483647 * 8,
    // would not fit in an int.
    for (int count : {-1, -2147483647, (1 << 20) + 1, 2147483647})
    {
        CMemDataObject stream = Write(MakeTable<DoubleLinear>({1, 2, 3}, 0, 1));
        stream.WriteInt("valuesCount", count);
        DoubleLinear table = MakeTable<DoubleLinear>({7, 8}, 5, 6);
        EXPECT_FALSE(Read(table, stream)) << count;
        EXPECT_EQ(table.GetMin(), 5.0);
        EXPECT_EQ(table.GetMax(), 6.0);
        EXPECT_EQ(Samples(table), (std::vector<double>{7, 8}));
    }
}
