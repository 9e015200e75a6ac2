/*
 * Drives a command list from the test thread and compares the letters its commands append to a
 * shared log with the order they should have run in. The count of living commands shows who
 * deleted what: the list frees an entry after running it, but an entry taken back with Remove
 * stays with its owner. Several cases change the list from inside a running command, which
 * ExecuteAll has to tolerate.
 */
#include "ThreadTestSupport.h"

#include "core/threads/CLockedCommandList.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::System;
using namespace ThreadTest;

namespace
{

struct CLockedCommandListTest : testing::Test
{
    CLockedCommandList list;
    std::string log;

    // The closure writes to the fixture's log, so a command must not run after the fixture is
    // gone.
    CountedCommand* Named(char name, std::function<void()> then = {})
    {
        return new CountedCommand(
            [this, name, then]
            {
                // The letter is logged before the follow-up runs, so it comes ahead of what the
                // follow-up causes.
                log += name;
                if (then)
                    then();
            });
    }
};

TEST_F(CLockedCommandListTest, ExecuteAllRunsAndDeletesInOrderThenEmpties)
{
    list.Add(Named('a'));
    list.Add(Named('b'));
    list.Add(Named('c'));
    list.ExecuteAll();
    EXPECT_EQ(log, "abc");
    EXPECT_EQ(CountedCommand::alive, 0);
    list.ExecuteAll();
    EXPECT_EQ(log, "abc");
}

TEST_F(CLockedCommandListTest, RemoveTakesEveryEntryBackWithoutDeleting)
{
    // This one lives on the stack, so the list must never delete it. It is queued twice, and one
    // Remove has to drop both entries.
    CountedCommand kept;
    list.Add(&kept);
    list.Add(Named('a'));
    list.Add(&kept);
    list.Remove(&kept);
    list.ExecuteAll();
    EXPECT_EQ(log, "a");
    EXPECT_EQ(kept.runs, 0);
}

TEST_F(CLockedCommandListTest, EntryRemovingItselfWhileRunningIsLeftToItsOwner)
{
    CountedCommand* self = nullptr;
    // The closure captures the variable by reference because the pointer is not known until Named
    // returns.
    self = Named('s', [&] { list.Remove(self); });
    list.Add(self);
    list.Add(Named('t'));
    list.ExecuteAll();
    EXPECT_EQ(log, "st");
    EXPECT_EQ(CountedCommand::alive, 1);
    delete self;
}

TEST_F(CLockedCommandListTest, EntryRemovingALaterOneDuringTheWalkSkipsIt)
{
    CountedCommand later;
    list.Add(Named('a', [&] { list.Remove(&later); }));
    list.Add(&later);
    list.Add(Named('c'));
    list.ExecuteAll();
    EXPECT_EQ(log, "ac");
    EXPECT_EQ(later.runs, 0);
}

TEST_F(CLockedCommandListTest, CommandsAddedDuringTheWalkRunToo)
{
    list.Add(Named('a', [&] { list.Add(Named('b')); }));
    list.ExecuteAll();
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CLockedCommandListTest, CommandsRunOutsideTheLock)
{
    std::atomic<bool> addedElsewhere{false};
    list.Add(Named('a',
                   [&]
                   {
                       // Joining inside the command would hang if ExecuteAll held the list's lock
                       // while running it, since Add on the other thread needs that lock.
                       std::thread(
                           [&]
                           {
                               list.Add(Named('x'));
                               addedElsewhere = true;
                           })
                           .join();
                   }));
    list.ExecuteAll();
    EXPECT_TRUE(addedElsewhere);
    EXPECT_EQ(log, "ax");
}

TEST(CLockedCommandListTearDownTest, RunsWhatIsLeft)
{
    int runs = 0;
    {
        CLockedCommandList list;
        list.Add(new CountedCommand([&] { ++runs; }));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CountedCommand::alive, 0);
}

} // namespace
