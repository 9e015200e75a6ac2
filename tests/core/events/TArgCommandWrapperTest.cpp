/*
 * Checks who deletes the argument bound into a command wrapper and the object held by a destroy
 * adapter. Counted raises and lowers a counter supplied by the test, so the end of a scope shows
 * what was released. A final true makes the wrapper the owner; without it the argument is
 * borrowed.
 */
#include "core/events/IDestroy.h"
#include "core/events/TCommand.h"
#include "core/events/TDestroyAdapter.h"

#include <gtest/gtest.h>

using namespace Morvo::Core;

namespace
{
struct Counted
{
    explicit Counted(int& live, int value = 0) : live(live), value(value) { ++live; }
    virtual ~Counted() { --live; }
    int& live;
    int value;
};

struct Sink
{
    int seen = -1;
    void Take(Counted& counted) { seen = counted.value; }
    // Const, so that a command bound to a const object can call it; the mutable field lets the
    // test see the result.
    void Peek(const Counted& counted) const { last = counted.value; }
    mutable int last = -1;
};
} // namespace

TEST(TArgCommandWrapperTest, AReferenceArgumentIsHeldAndReleasedWhenOwned)
{
    int live = 0;
    Sink sink;
    Counted lent(live, 4);
    {
        TArgCommandWrapper<TArgCommand<Sink, Counted&>> owned(&sink, &Sink::Take, *new Counted(live, 7),
                                                              true);
        TArgCommandWrapper<TArgCommand<Sink, Counted&>> borrowed(&sink, &Sink::Take, lent);
        owned.Execute();
        EXPECT_EQ(sink.seen, 7);
        lent.value = 5; // the wrapper holds the object, not a copy
        borrowed.Execute();
        EXPECT_EQ(sink.seen, 5);
        // The lent object and the owned one; leaving the scope must delete only the latter.
        EXPECT_EQ(live, 2);
    }
    EXPECT_EQ(live, 1);

    const Sink& constSink = sink;
    TArgCommandWrapper<TConstArgCommand<Sink, const Counted&>> peek(&constSink, &Sink::Peek, lent);
    peek.Execute();
    EXPECT_EQ(sink.last, 5);
}

TEST(TArgCommandWrapperTest, AnOwnedNullPointerIsLeftAlone)
{
    struct Target
    {
        int calls = 0;
        // Adds 1 for null and 2 for an object, so a total of 1 means one call with null.
        void Take(Counted* counted) { calls += counted ? 2 : 1; }
    } target;
    {
        TArgCommandWrapper<TArgCommand<Target, Counted*>> wrapper(&target, &Target::Take, nullptr, true);
        wrapper.Execute();
    }
    EXPECT_EQ(target.calls, 1);
}

TEST(TDestroyAdapterTest, ReleasesTheHeldObjectOnly)
{
    int live = 0;
    IDestroy* owner = new Morvo::CoreUtilities::TDestroyAdapter<Counted>(new Counted(live));
    EXPECT_EQ(live, 1);
    delete owner;
    EXPECT_EQ(live, 0);

    // An adapter that holds null must also be deletable.
    IDestroy* empty = new Morvo::CoreUtilities::TDestroyAdapter<Counted>(nullptr);
    delete empty;
}
