#include "ThreadTestSupport.h"

#include "core/events/TCommand.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CEvent.h"
#include "core/threads/CMTEventProvider.h"
#include "core/threads/CWaitableEvent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Morvo;
using namespace ThreadTest;

namespace
{

bool TryLockElsewhere(System::CCriticalSection& lock)
{
    bool taken = false;
    std::thread(
        [&]
        {
            taken = lock.TryLock();
            if (taken)
                lock.Unlock();
        })
        .join();
    return taken;
}

TEST(CCriticalSectionTest, ReentrantForItsOwnerAndExclusiveForOthers)
{
    System::CCriticalSection lock;
    {
        Core::CAutoLock outer(&lock);
        Core::CAutoLock inner(&lock);
        EXPECT_TRUE(lock.TryLock());
        lock.Unlock();
        EXPECT_FALSE(TryLockElsewhere(lock));
    }
    EXPECT_TRUE(TryLockElsewhere(lock));
}

TEST(CEventTest, ManualResetReleasesEveryWaiterUntilReset)
{
    System::CEvent event(false);
    EXPECT_TRUE(event.Wait(0)); // a time-out is not a failure
    std::atomic<int> released{0};
    std::thread a(
        [&]
        {
            event.Wait(-1);
            ++released;
        });
    std::thread b(
        [&]
        {
            event.Wait(-1);
            ++released;
        });
    Settle();
    EXPECT_EQ(released, 0);
    EXPECT_TRUE(event.Set());
    a.join();
    b.join();
    EXPECT_EQ(released, 2);
    event.Wait(-1); // still set
    EXPECT_TRUE(event.Reset());

    System::CEvent initiallySet(true);
    initiallySet.Wait(-1);
}

TEST(CWaitableEventTest, AutoResetReleasesOneWaiterPerSet)
{
    System::CWaitableEvent event(false);
    std::atomic<int> released{0};
    std::thread a(
        [&]
        {
            event.Wait(-1);
            ++released;
        });
    std::thread b(
        [&]
        {
            event.Wait(-1);
            ++released;
        });
    event.Set();
    EXPECT_TRUE(WaitUntil([&] { return released == 1; }));
    Settle();
    EXPECT_EQ(released, 1);
    event.Set();
    a.join();
    b.join();
    EXPECT_EQ(released, 2);
}

TEST(CWaitableEventTest, SetBeforeWaitIsKeptForTheNextWaiterOnly)
{
    System::CWaitableEvent event(true);
    event.Wait(-1);
    std::atomic<bool> released{false};
    std::thread waiter(
        [&]
        {
            event.Wait(-1);
            released = true;
        });
    Settle();
    EXPECT_FALSE(released);
    event.Set();
    waiter.join();
}

TEST(CMTEventProviderTest, ListenersRunUnderTheLockAgainstOtherThreads)
{
    System::CMTEventProvider provider;
    System::CEvent release(false), entered(false);
    CountedCommand blocking(
        [&]
        {
            entered.Set();
            release.Wait(-1);
        });
    provider.AddListener(blocking);
    std::thread notifier([&] { provider.Notify(); });
    entered.Wait(-1);

    std::atomic<bool> added{false};
    CountedCommand other;
    std::thread adder(
        [&]
        {
            provider.AddListener(other);
            added = true;
        });
    Settle();
    EXPECT_FALSE(added);
    release.Set();
    notifier.join();
    adder.join();
    EXPECT_TRUE(added);
    provider.Notify();
    EXPECT_EQ(other.runs, 1);
}

TEST(CMTEventProviderTest, ConcurrentChangesAndNotificationsKeepTheListConsistent)
{
    System::CMTEventProvider provider;
    CountedCommand steady;
    provider.AddListener(steady);
    std::atomic<bool> stop{false};
    std::thread churn(
        [&]
        {
            CountedCommand transient;
            while (!stop)
            {
                provider.AddListener(transient);
                provider.RemoveListener(&transient);
            }
        });
    for (int i = 0; i < 2000; ++i)
        provider.Notify();
    stop = true;
    churn.join();
    EXPECT_EQ(steady.runs, 2000);
}

} // namespace
