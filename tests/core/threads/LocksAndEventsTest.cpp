/*
 * Tests locks, events and a locking event provider, mostly by setting the test thread against
 * helper threads. That a thread is blocked is shown by sleeping in Settle and finding its flag
 * still unset; that it got on is shown by joining it or polling. In the provider tests a pair of
 * events often parks a listener inside a notification, so that other calls can be seen to wait for
 * the provider's lock. Plain variables shared with helpers are touched under the lock being tested
 * or read after a join.
 */
#include "ThreadTestSupport.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/threads/CAtomicRecursiveLock.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CEvent.h"
#include "core/threads/CLockableBool.h"
#include "core/threads/CMTEventProvider.h"
#include "core/threads/CPublishLock.h"
#include "core/threads/CWaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace Morvo;
using namespace ThreadTest;

namespace
{

// Tries the lock from a fresh thread, because a reentrant lock would let its owner in again. A
// successful try is undone on that same thread, so the lock is left as it was found, and the join
// makes the plain result readable.
template <class TLock>
bool TryLockElsewhere(TLock& lock)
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
        // Takes the depth from three back to two. The two guards still hold the lock, so the other
        // thread must be refused.
        lock.Unlock();
        EXPECT_FALSE(TryLockElsewhere(lock));
    }
    EXPECT_TRUE(TryLockElsewhere(lock));
}

TEST(CAtomicRecursiveLockTest, ReentrantForItsOwnerAndExclusiveForOthers)
{
    System::CAtomicRecursiveLock lock;
    {
        Core::CAutoLock outer(&lock);
        Core::CAutoLock inner(&lock);
        EXPECT_TRUE(lock.TryLock());
        // One unlock for the successful try only; releasing the lock fully here would let the
        // other thread in.
        lock.Unlock();
        EXPECT_FALSE(TryLockElsewhere(lock));
    }
    EXPECT_TRUE(TryLockElsewhere(lock));
}

// Threads that wait get it in turn, each alone while it holds it, while a
// thread that only tries never waits.
TEST(CAtomicRecursiveLockTest, WaitersTakeItInTurnAndTheTryingThreadNeverWaits)
{
    System::CAtomicRecursiveLock lock;
    int shared = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> tried{0};
    std::thread trying(
        [&]
        {
            while (!stop.load())
                if (lock.TryLock())
                {
                    // Adds nothing in the end, so the final sum counts the waiting threads alone.
                    // If exclusion failed, this pair could overwrite one of their increments and
                    // spoil the sum.
                    ++shared;
                    --shared;
                    lock.Unlock();
                    tried.fetch_add(1);
                }
        });
    std::vector<std::thread> waiting;
    for (int t = 0; t < 3; ++t)
        waiting.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    Core::CAutoLock hold(&lock);
                    // Takes the lock a second time under contention; giving back this inner hold
                    // must not let another thread in while the outer one remains.
                    Core::CAutoLock again(&lock);
                    ++shared;
                }
            });
    for (auto& thread : waiting)
        thread.join();
    // Makes sure the trying thread has succeeded at least once before it is stopped. The waiters
    // are gone by now, so nothing competes with it.
    while (tried.load() == 0)
        std::this_thread::yield();
    stop = true;
    trying.join();
    // Three threads with 2000 increments each make 6000; a lost update would leave less.
    EXPECT_EQ(shared, 6000);
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
}

TEST(CLockableBoolTest, KeepsItsValueAndLocksLikeASection)
{
    System::CLockableBool busy(true);
    EXPECT_TRUE(busy.GetValue());
    busy.Lock();
    // Changing the value while holding the lock must not block the thread that holds it.
    busy.SetValue(false);
    EXPECT_FALSE(TryLockElsewhere(busy));
    busy.Unlock();
    EXPECT_TRUE(TryLockElsewhere(busy));
    EXPECT_FALSE(busy.GetValue());
    EXPECT_FALSE(System::CLockableBool().GetValue());
}

TEST(CPublishLockTest, ReadersShareItAndMakeThePublisherSkipWithoutWaiting)
{
    System::CPublishLock lock;
    lock.Lock();
    // A second shared hold. The publisher is refused at two holds and again at one, and gets in
    // only when both are given back.
    lock.Lock();
    bool published = true;
    std::thread([&] { published = lock.TryLockExclusive(); }).join();
    EXPECT_FALSE(published);
    lock.Unlock();
    EXPECT_FALSE(lock.TryLockExclusive());
    lock.Unlock();
    ASSERT_TRUE(lock.TryLockExclusive());
    // Exclusive ownership is not reentrant: even the thread that has it is refused a second time.
    EXPECT_FALSE(lock.TryLockExclusive());
    lock.UnlockExclusive();
    lock.LockExclusive();
    lock.UnlockExclusive();
}

// A publisher that only tries, readers on other threads: every read sees
// one publication whole, and readers wait out a publication under way.
TEST(CPublishLockTest, ReadersSeeWholePublications)
{
    System::CPublishLock lock;
    int first = 0;
    int second = 0;
    std::atomic<bool> running{true};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back(
            [&]
            {
                while (running)
                {
                    lock.Lock();
                    // The publisher sets both numbers to the same value. A reader let in between
                    // the two writes would see, say, 5 and 4, and add one here.
                    torn += first != second ? 1 : 0;
                    lock.Unlock();
                }
            });
    int published = 0;
    // Counts successful publications, not tries. The limit on tries ends the loop if readers keep
    // the publisher out, and the check for 20000 then fails.
    for (int i = 1; published < 20000 && i < 10000000; ++i)
        if (lock.TryLockExclusive())
        {
            first = i;
            second = i;
            lock.UnlockExclusive();
            ++published;
        }
    running = false;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(published, 20000);
    EXPECT_EQ(torn.load(), 0);
}

TEST(CEventTest, ManualResetReleasesEveryWaiterUntilReset)
{
    System::CEvent event(false);
    EXPECT_TRUE(event.Wait(0)); // a time-out is not a failure
    std::atomic<int> released{0};
    std::thread a(
        [&]
        {
            // A negative time waits without limit, so only Set can let this thread go on.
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
    // One Set has to free both threads, and the event stays set until Reset, so the later Wait
    // returns at once.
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
    // Either thread may be the one released. It does not matter whether they are waiting yet,
    // since an early Set is kept for the next waiter.
    event.Set();
    EXPECT_TRUE(WaitUntil([&] { return released == 1; }));
    Settle();
    EXPECT_EQ(released, 1);
    // Frees the remaining thread. Joining before this could hang, as it is unknown which of the
    // two is still blocked.
    event.Set();
    a.join();
    b.join();
    EXPECT_EQ(released, 2);
}

TEST(CWaitableEventTest, SetBeforeWaitIsKeptForTheNextWaiterOnly)
{
    System::CWaitableEvent event(true);
    // Uses up the initial set state, so the thread started below has to wait for a new Set.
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
    // Returns once the notifier is inside the listener and so holds the provider's lock. Starting
    // the adder earlier could let it in first.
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
    // The release event is still set, so the blocking listener passes straight through. The other
    // listener ends with one run, which shows that the first notification did not include it.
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
            // Lives on this thread's stack. The loop is left only after a removal, so the provider
            // holds no pointer to it once the thread ends.
            CountedCommand transient;
            while (!stop)
            {
                provider.AddListener(transient);
                provider.RemoveListener(&transient);
            }
        });
    // The steady listener must be reached by each of the 2000 calls, however the list changes
    // around it. Runs of the transient one depend on timing and are not checked.
    for (int i = 0; i < 2000; ++i)
        provider.Notify();
    stop = true;
    churn.join();
    EXPECT_EQ(steady.runs, 2000);
}

// A provider nobody listens to skips its lock when notified: listeners and
// skip counts must still come out as the plain provider's, through every
// change of listeners and enabling, a listener removing itself included.
TEST(CMTEventProviderTest, QuietNotificationsLeaveWhatThePlainProviderDoes)
{
    System::CMTEventProvider locked;
    Core::CEventProvider plain;
    CountedCommand lockedFirst, lockedSecond, plainFirst, plainSecond;
    // The self-removing listeners need their own address, which does not exist when their actions
    // are written. The actions capture these pointers by reference, and they are filled in
    // afterwards.
    Core::ICommand* lockedSelf = nullptr;
    Core::ICommand* plainSelf = nullptr;
    CountedCommand lockedLeaving([&] { locked.RemoveListener(lockedSelf, false); });
    CountedCommand plainLeaving([&] { plain.RemoveListener(plainSelf, false); });
    lockedSelf = &lockedLeaving;
    plainSelf = &plainLeaving;
    const std::vector<
        std::function<void(Core::CEventProvider&, CountedCommand&, CountedCommand&, CountedCommand&)>>
        script = {
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
            [](auto& p, auto&, auto&, auto&) { p.SetEnabled(false); },
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
            [](auto& p, auto&, auto&, auto&) { p.SetEnabled(true); },
            [](auto& p, auto& first, auto&, auto&) { p.AddListener(first); },
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
            [](auto& p, auto&, auto&, auto&) { p.SetEnabled(false); },
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
            [](auto& p, auto& first, auto&, auto&) { p.RemoveListener(&first); },
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
            [](auto& p, auto&, auto&, auto&) { p.SetEnabled(true); },
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
            [](auto& p, auto&, auto&, auto& leaving) { p.AddListener(leaving); },
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
            [](auto& p, auto&, auto& second, auto&) { p.AddListener(second); },
            [](auto& p, auto&, auto&, auto&) { p.Notify(); },
        };
    // Applies each step to both providers and compares them at once, so the printed step number
    // names the first action after which they differ.
    for (size_t step = 0; step < script.size(); ++step)
    {
        script[step](locked, lockedFirst, lockedSecond, lockedLeaving);
        script[step](plain, plainFirst, plainSecond, plainLeaving);
        EXPECT_EQ(locked.GetSkippedCount(), plain.GetSkippedCount()) << step;
        EXPECT_EQ(locked.HasListeners(), plain.HasListeners()) << step;
        EXPECT_EQ(lockedFirst.runs, plainFirst.runs) << step;
        EXPECT_EQ(lockedSecond.runs, plainSecond.runs) << step;
        EXPECT_EQ(lockedLeaving.runs, plainLeaving.runs) << step;
        // Step 2 notifies while disabled and without listeners. Fixing the number here keeps two
        // providers that agree on a wrong count from passing.
        if (step == 2)
        {
            EXPECT_EQ(plain.GetSkippedCount(), 1);
        }
    }
    // The first listener runs in step 5 only: it is disabled in step 7 and removed in step 8,
    // before enabling in step 10. The leaving one runs in step 13, the second in step 16.
    EXPECT_EQ(plainFirst.runs, 1);
    EXPECT_EQ(plainLeaving.runs, 1);
    EXPECT_EQ(plainSecond.runs, 1);
    EXPECT_EQ(plain.GetSkippedCount(), 0);
}

// The members a plain provider adds (enabling, counts, the listener check)
// hold the lock too: each waits while a notification runs elsewhere.
TEST(CMTEventProviderTest, EveryMemberWaitsForANotificationRunningElsewhere)
{
    using Call = std::function<void(System::CMTEventProvider&)>;
    const std::vector<std::pair<const char*, Call>> calls = {
        {"HasListeners", [](System::CMTEventProvider& p) { (void)p.HasListeners(); }},
        {"SetEnabled", [](System::CMTEventProvider& p) { p.SetEnabled(false); }},
        {"IsEnabled", [](System::CMTEventProvider& p) { (void)p.IsEnabled(); }},
        {"GetSkippedCount", [](System::CMTEventProvider& p) { (void)p.GetSkippedCount(); }},
    };
    // Each member gets a fresh provider. With a shared one, the disabling from an earlier round
    // would keep the next notification from reaching the listener, and the wait for it would not
    // end.
    for (const auto& [name, call] : calls)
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
        std::atomic<bool> returned{false};
        std::thread caller(
            [&]
            {
                call(provider);
                returned = true;
            });
        Settle();
        EXPECT_FALSE(returned) << name;
        // Must come before the joins: the notifier is parked in its listener, and the caller waits
        // for the notifier.
        release.Set();
        notifier.join();
        caller.join();
    }
}

// Races here show under ThreadSanitizer.
TEST(CMTEventProviderTest, StateQueriesRaceWithChangesOnAnotherThread)
{
    System::CMTEventProvider provider;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread churn(
        [&]
        {
            CountedCommand transient;
            // Rounds alternate between disabled and enabled, starting disabled. A round is counted
            // after its removal, so a counted round is complete.
            for (bool enabled = false; !stop; enabled = !enabled, ++rounds)
            {
                provider.AddListener(transient);
                provider.SetEnabled(enabled);
                provider.Notify();
                provider.RemoveListener(&transient);
            }
        });
    int seen = 0;
    while (rounds < 1000)
        seen += int(provider.HasListeners()) + int(provider.IsEnabled()) + provider.GetSkippedCount();
    stop = true;
    churn.join();
    // The last round may have left the provider disabled with a skipped notification, so it is
    // enabled before the count is expected to be zero.
    provider.SetEnabled(true);
    EXPECT_FALSE(provider.HasListeners());
    EXPECT_EQ(provider.GetSkippedCount(), 0);
    EXPECT_GE(seen, 0);
}

} // namespace
