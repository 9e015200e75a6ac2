/*
 * Tests snapshots that share value holders with the snapshot taken before them, and merges that
 * extract the difference between two neighbours. A snapshot is built with a pointer to its
 * predecessor. Each write compares the new value with the predecessor's and reuses the holder when
 * they are equal, down through nested objects. Holder identity is therefore the main evidence the
 * tests use, along with the unchanged flag and the holders' reference counts. Merging depends on
 * the link between the two snapshots and on which holders they share.
 */
#include "core/serialization/CIncrementalMemDataObject.h"

#include "IncrementalTestState.h"
#include "core/events/ICommand.h"
#include "core/serialization/CIncrementalDataBuffer.h"
#include "core/serialization/CSharedBufferHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace Morvo::Serialization;
using IncrementalTest::State;

namespace
{
using Snapshot = CIncrementalMemDataObject;

// Passing the predecessor is what makes sharing possible: without it each value gets a holder of
// its own. The predecessor must still be alive while the state is written, since its values are
// compared then.
std::unique_ptr<Snapshot> Take(const State& state, const Snapshot* previous = nullptr)
{
    auto snapshot = std::make_unique<Snapshot>(previous, false, nullptr);
    state.SerializeTo(*snapshot);
    return snapshot;
}

// Gives null for an absent name and for a value that is not an object. The result belongs to the
// holder's buffer and must not be deleted.
const Snapshot* Nested(const Snapshot& object, const char* name)
{
    const CSharedBufferHolder* holder = object.GetHolder(name);
    return holder ? holder->GetBuffer()->GetNestedObject() : nullptr;
}

// Records a holder's count at each of its notifications.
struct CountLog : Morvo::Core::ICommand
{
    // Must be set before the first notification, because Execute dereferences it.
    const CSharedBufferHolder* holder = nullptr;
    std::string log;
    void Execute() override { log += std::to_string(holder->GetCount()); }
};
} // namespace

TEST(CIncrementalMemDataObjectTest, SnapshotsShareUnchangedValuesDownToNestedObjects)
{
    State state;
    state.gain = 3;
    state.inner.a = 4;
    state.inner.deep.x = 5;
    auto first = Take(state);
    // A snapshot with no predecessor has nothing to be equal to, so it does not count as
    // unchanged.
    EXPECT_FALSE(first->IsUnchanged());

    auto same = Take(state, first.get());
    EXPECT_TRUE(same->IsUnchanged());
    EXPECT_EQ(same->GetHolder("gain"), first->GetHolder("gain"));
    EXPECT_EQ(same->GetHolder("inner"), first->GetHolder("inner"));
    // One reference from each of the two snapshots. The equal nested object is shared whole, not
    // rebuilt value by value.
    EXPECT_EQ(first->GetHolder("inner")->GetCount(), 2);

    // A change two levels down gives new holders to the objects on its path, inner and deep, while
    // the untouched gain and a keep theirs.
    state.inner.deep.x = 6;
    auto deep = Take(state, same.get());
    EXPECT_FALSE(deep->IsUnchanged());
    EXPECT_EQ(deep->GetHolder("gain"), same->GetHolder("gain"));
    EXPECT_NE(deep->GetHolder("inner"), same->GetHolder("inner"));
    const Snapshot* inner = Nested(*deep, "inner");
    ASSERT_NE(inner, nullptr);
    // Nested snapshots are linked like their parents, which is what lets the comparison continue
    // inside them.
    EXPECT_EQ(inner->GetPrevious(), Nested(*same, "inner"));
    EXPECT_EQ(inner->GetHolder("a"), Nested(*same, "inner")->GetHolder("a"));
    EXPECT_NE(inner->GetHolder("deep"), Nested(*same, "inner")->GetHolder("deep"));

    // Reading a snapshot that is partly shared still gives the complete state: 3, 4 and 6.
    State read;
    EXPECT_TRUE(read.DeSerializeFrom(*deep));
    EXPECT_EQ(read.gain, 3);
    EXPECT_EQ(read.inner.a, 4);
    EXPECT_EQ(read.inner.deep.x, 6);
}

TEST(CIncrementalMemDataObjectTest, OnlyEqualValuesAreShared)
{
    using Write = std::function<void(Snapshot&)>;
    const char bytes[] = {1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* label;
        Write before;
        Write after;
        bool shared;
    };
    // Sharing follows buffer equality, so -0.0 and 0.0 share while two NaNs do not. A different
    // kind or width blocks sharing even when the number is the same. In the last row "v" is absent
    // from the second snapshot, so the holder comparison sees null against a real holder.
    const Case cases[] = {
        {"same int", [](auto& s) { s.WriteInt("v", 1); }, [](auto& s) { s.WriteInt("v", 1); }, true},
        {"other int", [](auto& s) { s.WriteInt("v", 1); }, [](auto& s) { s.WriteInt("v", 2); }, false},
        {"0.0 after -0.0", [](auto& s) { s.WriteDouble("v", -0.0); },
         [](auto& s) { s.WriteDouble("v", 0.0); }, true},
        {"NaN after NaN", [&](auto& s) { s.WriteDouble("v", nan); },
         [&](auto& s) { s.WriteDouble("v", nan); }, false},
        {"int64 after int", [](auto& s) { s.WriteInt("v", 1); }, [](auto& s) { s.WriteInt64("v", 1); },
         false},
        {"int after int64", [](auto& s) { s.WriteInt64("v", 1); }, [](auto& s) { s.WriteInt("v", 1); },
         false},
        {"same text", [](auto& s) { s.WriteString("v", "x"); }, [](auto& s) { s.WriteString("v", "x"); },
         true},
        {"null data twice", [](auto& s) { s.WriteData("v", nullptr, 0); },
         [](auto& s) { s.WriteData("v", nullptr, 0); }, true},
        {"zero-length block after empty data", [](auto& s) { s.WriteData("v", nullptr, 0); },
         [&](auto& s) { s.WriteData("v", bytes, 0); }, false},
        {"bool after int", [](auto& s) { s.WriteInt("v", 1); }, [](auto& s) { s.WriteBool("v", true); },
         false},
        {"new name", [](auto& s) { s.WriteInt("v", 1); }, [](auto& s) { s.WriteInt("w", 1); }, false},
    };
    for (const Case& c : cases)
    {
        Snapshot before(nullptr, false, nullptr);
        c.before(before);
        Snapshot after(&before, false, nullptr);
        c.after(after);
        // With one value per snapshot, the unchanged flag and holder identity must agree.
        EXPECT_EQ(after.IsUnchanged(), c.shared) << c.label;
        EXPECT_EQ(after.GetHolder("v") == before.GetHolder("v"), c.shared) << c.label;
    }
}

TEST(CIncrementalMemDataObjectTest, AMissingNameIsNoChangeAndReadsNeverFallBack)
{
    Snapshot before(nullptr, false, nullptr);
    before.WriteInt("kept", 1);
    before.WriteInt("dropped", 2);
    Snapshot after(&before, false, nullptr);
    after.WriteInt("kept", 1);
    // Leaving out "dropped" does not count as a change, because the flag reflects what was
    // written.
    EXPECT_TRUE(after.IsUnchanged());
    // The 9s are markers that failed reads must leave alone. The absent name is not looked up in
    // the predecessor, and an int is not converted to a double.
    int value = 9;
    EXPECT_FALSE(after.HasValue("dropped"));
    EXPECT_FALSE(after.ReadInt("dropped", value));
    double real = 9;
    EXPECT_FALSE(after.ReadDouble("kept", real));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(real, 9);

    // Clear marks the snapshot as changed, so one that is to be refilled needs ResetUnchanged
    // afterwards. Taking the predecessor away also ends the unchanged state.
    after.Clear();
    EXPECT_FALSE(after.IsUnchanged());
    after.ResetUnchanged();
    EXPECT_TRUE(after.IsUnchanged());
    after.SetPrevious(nullptr);
    EXPECT_FALSE(after.IsUnchanged());
}

TEST(CIncrementalMemDataObjectTest, AFailedObjectWriteLeavesTheNameAbsent)
{
    struct Failing : ISerialize
    {
        // Writes one value before failing, so the test can tell whether a half-written object is
        // kept.
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            stream.WriteInt("partial", 1);
            return false;
        }
    };
    Snapshot before(nullptr, false, nullptr);
    before.WriteObject("child", Failing());
    Snapshot after(&before, false, nullptr);
    // The name already holds an int, so the failed object write must also remove the earlier
    // value, not just skip its own.
    after.WriteInt("child", 3);
    EXPECT_FALSE(after.WriteObject("child", Failing()));
    EXPECT_FALSE(after.HasValue("child"));
    EXPECT_FALSE(after.IsUnchanged());
    EXPECT_FALSE(before.HasValue("child"));
}

TEST(CIncrementalMemDataObjectTest, HoldersLiveWhileAnySnapshotRefersToThem)
{
    // Either snapshot may go first, because the holder belongs to its references and not to the
    // snapshot that created it.
    for (const bool releaseOlderFirst : {true, false})
    {
        auto older = std::make_unique<Snapshot>(nullptr, false, nullptr);
        older->WriteString("name", "shared");
        auto newer = std::make_unique<Snapshot>(older.get(), false, nullptr);
        newer->WriteString("name", "shared");
        CountLog counts;
        // GetHolder gives a const pointer, but adding a listener modifies the holder, hence the
        // cast.
        auto* holder = const_cast<CSharedBufferHolder*>(newer->GetHolder("name"));
        counts.holder = holder;
        holder->AddListener(counts);

        std::unique_ptr<Snapshot>& first = releaseOlderFirst ? older : newer;
        std::unique_ptr<Snapshot>& survivor = releaseOlderFirst ? newer : older;
        first.reset();
        char* text = nullptr;
        ASSERT_TRUE(survivor->ReadNewString("name", text));
        EXPECT_STREQ(text, "shared");
        delete[] text;
        // The second removal also succeeds although the name is gone, and it adds nothing to the
        // log.
        EXPECT_TRUE(survivor->RemoveValue("name"));
        EXPECT_TRUE(survivor->RemoveValue("name"));
        // Dropping the first snapshot takes the count from 2 to 1, and removing the value takes it
        // to 0.
        EXPECT_EQ(counts.log, "10");
    }
}

TEST(CIncrementalMemDataObjectTest, NestedObjectsOutliveTheSnapshotTheyCameFrom)
{
    State state;
    state.inner.deep.x = 1;
    auto first = Take(state);
    auto second = Take(state, first.get());
    state.inner.a = 2;
    // The third snapshot has its own inner object, but the deep object within it is still the one
    // created for the first.
    auto third = Take(state, second.get());
    // Both earlier snapshots go before the read, so the shared deep value survives through the
    // third one's reference alone.
    first.reset();
    second.reset();
    State read;
    read.DeSerializeFrom(*third);
    EXPECT_EQ(read.inner.a, 2);
    EXPECT_EQ(read.inner.deep.x, 1);
}

TEST(CIncrementalMemDataObjectTest, MergeKeepsOnlyWhatChanged)
{
    State state;
    state.inner.deep.x = 1;
    auto first = Take(state);
    state.gain = 5;
    auto second = Take(state, first.get());
    state.inner.deep.x = 2;
    auto third = Take(state, second.get());

    // Forward: just the int.
    Snapshot gain(nullptr);
    // Arguments are the state to leave, the state to reach, and the result. Applying the result to
    // the first gives the second.
    ASSERT_TRUE(Snapshot::Merge(*first, *second, gain));
    EXPECT_TRUE(gain.IsIncremental());
    EXPECT_EQ(gain.GetCount(), 1);
    EXPECT_EQ(gain.GetHolder("gain"), second->GetHolder("gain"));

    // Backward, as an undo reads it, and down into nested objects.
    Snapshot deep(nullptr);
    // Third to second undoes the change of x from 2 to 1. The unchanged gain is left out, and so
    // is "a" inside the nested object.
    ASSERT_TRUE(Snapshot::Merge(*third, *second, deep));
    EXPECT_TRUE(deep.IsIncremental());
    EXPECT_EQ(deep.GetCount(), 1);
    const Snapshot* inner = Nested(deep, "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->IsIncremental());
    EXPECT_FALSE(inner->HasValue("a"));
    State read;
    // Starts at 7, a value in neither snapshot, so the 1 afterwards must come from the merged
    // object.
    read.inner.deep.x = 7;
    deep.ReadObject("inner", read.inner);
    EXPECT_EQ(read.inner.deep.x, 1);

    // Nothing shared: complete.
    Snapshot unrelated(first.get(), false, nullptr);
    // Both values differ from the first snapshot, so no holder is common to the two. The result
    // then holds all of the target's values and is not marked incremental.
    unrelated.WriteInt("gain", 8);
    unrelated.WriteString("mix", "text");
    Snapshot complete(nullptr);
    ASSERT_TRUE(Snapshot::Merge(*first, unrelated, complete));
    EXPECT_FALSE(complete.IsIncremental());
    EXPECT_EQ(complete.GetCount(), 2);
}

TEST(CIncrementalMemDataObjectTest, MergeOfSnapshotsThatAreNotAdjacentFails)
{
    State state;
    auto first = Take(state);
    state.gain = 1;
    auto second = Take(state, first.get());
    state.gain = 2;
    auto third = Take(state, second.get());
    Snapshot result(nullptr);
    // The result is filled and flagged beforehand, to show that a failed merge changes neither its
    // values nor its flag.
    result.WriteInt("untouched", 1);
    result.SetIncremental(true);
    // Merging needs direct neighbours. The second snapshot lies between these two, so both
    // directions are refused.
    EXPECT_FALSE(Snapshot::Merge(*first, *third, result));
    EXPECT_FALSE(Snapshot::Merge(*third, *first, result));
    EXPECT_EQ(result.GetCount(), 1);
    EXPECT_TRUE(result.HasValue("untouched"));
    EXPECT_TRUE(result.IsIncremental());
}

TEST(CIncrementalMemDataObjectTest, MergeTakesAnUnlinkedNestedObjectWhole)
{
    // The older snapshot is refilled after the newer one shared its nested
    // object, so the two nested objects are no longer linked.
    State state;
    state.inner.a = 1;
    state.inner.deep.x = 1;
    auto older = Take(state);
    state.gain = 2;
    auto newer = Take(state, older.get());
    // Confirms the starting point: the inner object is shared before the older snapshot is
    // refilled.
    ASSERT_EQ(newer->GetHolder("inner"), older->GetHolder("inner"));

    state.gain = 0;
    state.inner.a = 3;
    state.inner.deep.x = 3;
    // The older snapshot has no predecessor, so the refill creates new holders throughout and
    // nothing is common with the newer one any more.
    older->Clear();
    older->ResetUnchanged();
    state.SerializeTo(*older);

    Snapshot result(nullptr);
    ASSERT_TRUE(Snapshot::Merge(*older, *newer, result));
    EXPECT_FALSE(result.IsIncremental());
    // The nested object is passed on by its own holder, complete, instead of as a difference.
    EXPECT_EQ(result.GetHolder("inner"), newer->GetHolder("inner"));
    // Starting from the refilled state, with gain 0 and inner values 3, shows that the merge
    // supplies each value that has to change: 2, 1 and 1.
    State read = state;
    read.DeSerializeFrom(result);
    EXPECT_EQ(read.gain, 2);
    EXPECT_EQ(read.inner.a, 1);
    EXPECT_EQ(read.inner.deep.x, 1);
}
