/*
 * Checks the order in which an event provider runs its listeners and how a pass copes with changes
 * to the list while it runs. Listeners add their letter to a shared log, so one string shows
 * order, repeats and omissions. Their actions remove, add or notify again from inside Execute. The
 * later tests cover the command templates that bind an object to a member function, with or
 * without an argument.
 */
#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Morvo::Core;

namespace
{
// A listener that records its name in a shared log and then runs an action.
class Listener : public ICommand
{
public:
    Listener(std::string& log, char name, std::function<void()> action = {})
        : m_log(log), m_name(name), m_action(std::move(action))
    {
    }
    void Execute() override
    {
        // The letter goes in before the action, so an outer call shows ahead of the calls it
        // nests. The action may also delete this listener, and no member is read after it returns.
        m_log += m_name;
        if (m_action)
            m_action();
    }
    void SetAction(std::function<void()> action) { m_action = std::move(action); }

private:
    std::string& m_log;
    char m_name;
    std::function<void()> m_action;
};

struct CEventProviderTest : testing::Test
{
    CEventProvider provider;
    std::string log;
};
} // namespace

TEST_F(CEventProviderTest, RunsListenersInConnectionOrderWithDuplicates)
{
    Listener a(log, 'a'), b(log, 'b');
    provider.AddListener(a);
    provider.AddListener(&b);
    provider.AddListener(a);
    provider.Notify();
    EXPECT_EQ(log, "aba");

    // RemoveListener takes this pointer by reference, so that it can null it when it deletes the
    // listener; with false the pointer stays as it is.
    ICommand* first = &a;
    provider.RemoveListener(first, false); // only the first entry
    EXPECT_EQ(first, &a);
    log.clear();
    provider.Notify();
    EXPECT_EQ(log, "ba");

    provider.AddListener(a);
    provider.RemoveListener(&a); // every entry
    log.clear();
    provider.Notify();
    EXPECT_EQ(log, "b");
}

TEST_F(CEventProviderTest, DisabledProviderCountsSkippedNotifications)
{
    Listener a(log, 'a');
    provider.AddListener(a);
    provider.SetEnabled(false);
    // Disabling does not nest: a single SetEnabled(true) undoes both calls.
    provider.SetEnabled(false);
    provider.Notify();
    provider.Notify();
    EXPECT_EQ(log, "");
    EXPECT_EQ(provider.GetSkippedCount(), 2);

    // Enabling clears the skipped count and does not replay the two missed notifications, so the
    // log stays empty until the next Notify.
    provider.SetEnabled(true);
    EXPECT_TRUE(provider.IsEnabled());
    EXPECT_EQ(provider.GetSkippedCount(), 0);
    provider.Notify();
    EXPECT_EQ(log, "a");
}

TEST_F(CEventProviderTest, ListenerRemovingItselfLetsTheOthersRun)
{
    auto* self = new Listener(log, 's');
    ICommand* handle = self;
    Listener a(log, 'a'), b(log, 'b');
    // With true the provider deletes the listener and nulls the handle. The handle is a variable
    // of the test, so it outlives the listener and can be checked afterwards.
    self->SetAction([&] { provider.RemoveListener(handle, true); });
    provider.AddListener(a);
    provider.AddListener(self);
    provider.AddListener(b);

    provider.Notify(); // deletes `self` inside its own execution
    EXPECT_EQ(log, "asb");
    EXPECT_EQ(handle, nullptr);
    provider.Notify();
    // The second pass adds just "ab" to the log.
    EXPECT_EQ(log, "asbab");
}

TEST_F(CEventProviderTest, ListenerRemovingTheNextOneSkipsIt)
{
    Listener b(log, 'b');
    // Runs first and takes b out before its turn, so the pass must find c next and not follow the
    // removed entry.
    Listener a(log, 'a', [&] { provider.RemoveListener(&b); });
    Listener c(log, 'c');
    provider.AddListener(a);
    provider.AddListener(b);
    provider.AddListener(c);
    provider.Notify();
    EXPECT_EQ(log, "ac");
}

TEST_F(CEventProviderTest, NestedNotificationSkipsTheFiringListenerAndEndsTheOuterPass)
{
    Listener a(log, 'a'), c(log, 'c');
    bool fired = false;
    Listener b(log, 'b',
               [&]
               {
                   if (!fired)
                   {
                       // Set before the nested Notify, so that b starts at most one nested pass.
                       fired = true;
                       provider.Notify();
                   }
               });
    provider.AddListener(a);
    provider.AddListener(b);
    provider.AddListener(c);
    provider.Notify();
    // Outer: a, b; nested pass: a again, b skipped, c; outer then ends.
    EXPECT_EQ(log, "abac");
}

TEST_F(CEventProviderTest, RemovalInsideANestedPassIsSafeForTheOuterPass)
{
    // b fires again; in the nested pass c removes and deletes b, which the
    // outer pass is still executing.
    auto* b = new Listener(log, 'b');
    ICommand* bHandle = b;
    bool fired = false;
    b->SetAction(
        [&]
        {
            if (!fired)
            {
                fired = true;
                provider.Notify();
            }
        });
    // Passing false takes b out of the list but does not delete it, so b is still valid when
    // control returns to its action.
    Listener c(log, 'c', [&] { provider.RemoveListener(bHandle, false); });
    provider.AddListener(b);
    provider.AddListener(c);
    provider.Notify();
    // The provider did not delete b, so the test does, once the outer pass has ended.
    delete b;
    // b logs and starts the nested pass, which skips b and runs c; the outer pass then ends
    // without running c again.
    EXPECT_EQ(log, "bc");
    EXPECT_TRUE(provider.HasListeners());
    log.clear();
    provider.Notify();
    EXPECT_EQ(log, "c");
}

TEST_F(CEventProviderTest, ListenerAddedDuringNotificationRunsInTheSamePass)
{
    Listener late(log, 'l');
    // The new listener goes to the end of the list, behind b, so the running pass still reaches
    // it.
    Listener a(log, 'a', [&] { provider.AddListener(late); });
    Listener b(log, 'b');
    provider.AddListener(a);
    provider.AddListener(b);
    provider.Notify();
    EXPECT_EQ(log, "abl");

    // Added while the last entry runs: not visited in this pass.
    CEventProvider other;
    Listener late2(log, 'm');
    // The only entry of this provider, so no entry is left to lead the pass on to the new one.
    Listener last(log, 'z', [&] { other.AddListener(late2); });
    other.AddListener(last);
    log.clear();
    other.Notify();
    EXPECT_EQ(log, "z");
}

namespace
{
struct Target
{
    int calls = 0;
    int last = 0;
    void Run() { ++calls; }
    void Take(int value) { last = value; }
    int Twice(int value) { return 2 * value; }
    bool Ready() { return true; }
};

struct VirtualBase
{
    virtual ~VirtualBase() = default;
    int hits = 0;
};
// The counter sits in a virtual base, whose place is found at run time, and some compilers use
// larger member pointers for such classes. The command must keep both the object and the member
// pointer intact for Hit to reach it.
struct Derived : virtual VirtualBase
{
    void Hit() { ++hits; }
};
} // namespace

TEST(TCommandTest, CommandsCallTheirTargetMembers)
{
    Target target;
    TCommand<Target> run(&target, &Target::Run);
    run.Execute();
    EXPECT_EQ(target.calls, 1);

    TArgCommand<Target, int> take(&target, &Target::Take);
    take.Execute(5);
    EXPECT_EQ(target.last, 5);

    // Binds 9 to a command that needs an argument, so that it can run through the plain ICommand
    // interface.
    TArgCommandWrapper<TArgCommand<Target, int>> wrapper(take, 9);
    ICommand& plain = wrapper;
    plain.Execute();
    EXPECT_EQ(target.last, 9);

    EXPECT_EQ((TArgReturnCommand<Target, int, int>(&target, &Target::Twice).Execute(4)), 8);
    EXPECT_TRUE((TReturnCommand<Target, bool>(&target, &Target::Ready).Execute()));

    Derived derived;
    TCommand<Derived>(&derived, &Derived::Hit).Execute();
    EXPECT_EQ(derived.hits, 1);
}

namespace
{
struct Sink
{
    int seen = 0;
    void Take(int* value) { seen = *value; }
};
} // namespace

TEST(TCommandTest, WrapperDeletesAnOwnedPointerArgument)
{
    Sink sink;
    {
        // The final true hands the new int to the wrapper. Take copies the number out, so it can
        // still be checked after the int is gone.
        TArgCommandWrapper<TArgCommand<Sink, int*>> wrapper(TArgCommand<Sink, int*>(&sink, &Sink::Take),
                                                            new int(3), true);
        wrapper.Execute();
    } // the leak checker of the sanitizer build catches a missing delete
    EXPECT_EQ(sink.seen, 3);
}
