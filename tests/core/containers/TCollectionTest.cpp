/*
 * Checks that a collection owns separate records, built from a source array or by default, and
 * shows them through an interface. Record counts its live instances, so the inner scope must bring
 * the count back to zero.
 */
#include "core/containers/TCollection.h"

#include <gtest/gtest.h>

using Morvo::CoreUtilities::TCollection;

namespace
{
struct IValue
{
    virtual int Value() const = 0;
    virtual ~IValue() = default;
};

// Counts live records, so that an element deleted twice or never shows.
struct Record : IValue
{
    Record() { ++alive; }
    explicit Record(int v) : value(v) { ++alive; }
    Record(const Record& other) : IValue(), value(other.value) { ++alive; }
    ~Record() override { --alive; }
    int Value() const override { return value; }

    int value = -1;
    static inline int alive = 0;
};
} // namespace

TEST(TCollectionTest, CopiesOrDefaultBuildsOwnedRecords)
{
    {
        const Record source[] = {Record(1), Record(2), Record(3)};
        TCollection<Record, IValue> copied(3, source);
        TCollection<Record, IValue> defaults(2);
        // Three source records, three copies and two defaults make 8.
        EXPECT_EQ(Record::alive, 8);
        EXPECT_EQ(copied.GetCount(), 3);
        EXPECT_EQ(copied.Get(2).Value(), 3);
        EXPECT_EQ(defaults.Get(1).Value(), -1);

        TCollection<Record, IValue, Morvo::Containers::IVector<IValue>> writable(1, source);
        TCollection<Record, IValue, Morvo::Containers::IVector<IValue>> copy(writable);
        // Changing the copy must leave the source at 1; only the assignment below carries the 9
        // over.
        copy.GetItem(0).value = 9;
        EXPECT_EQ(writable.Get(0).Value(), 1);
        writable = copy;
        EXPECT_EQ(writable.Get(0).Value(), 9);
        // A negative count gives an empty collection.
        EXPECT_EQ((TCollection<Record, IValue>(-1).GetCount()), 0);
    }
    EXPECT_EQ(Record::alive, 0);
}
