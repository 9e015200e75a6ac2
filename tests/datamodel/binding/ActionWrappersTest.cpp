/*
 * Tests two wrappers that turn member functions of a target into an action: one runs at once, the
 * other posts its run to an invoker and runs when the queue is pumped. Control goes from Execute
 * to the target's Run, while enabled changes come back from the target's event through the
 * wrapper's own event. The asynchronous wrapper also takes a shared flag, which the tests lower
 * before they delete the wrapper. Listeners are registered by address, so each one is removed
 * before it goes.
 */
#include "RunTimeFakes.h"

#include "datamodel/binding/TActionWrapper.h"
#include "datamodel/binding/TConstAsyncActionWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using Morvo::DataModel::Objects::CAliveToken;
using Morvo::DataModel::Objects::TActionWrapper;
using Morvo::DataModel::Objects::TConstAsyncActionWrapper;

// Adapts a callable to a command, so a lambda can listen to an event or play the part of a
// handler. The callable must not be empty, as calling an empty std::function throws.
class ActionTestCommand : public Morvo::Core::ICommand
{
public:
    explicit ActionTestCommand(std::function<void()> work) : m_work(std::move(work)) {}
    void Execute() override { m_work(); }

private:
    std::function<void()> m_work;
};

// A target with the four kinds of member an action may bind.
class ActionTarget
{
public:
    void Run()
    {
        ++runs;
        if (trace)
            *trace += "run;";
    }
    bool CanRun() const { return canRun; }
    // The flag is stored before the event fires, so a listener reads the new value. With
    // fireOnStore off the target changes silently.
    void StoreEnabled(bool enabled)
    {
        stored = enabled;
        if (fireOnStore)
            enabledChanged.Notify();
    }
    Morvo::Core::IEventProvider* GetEnabledEvent() { return &enabledChanged; }

    int runs = 0;
    bool canRun = true;
    bool stored = true;
    bool fireOnStore = true;
    std::string* trace = nullptr;
    Morvo::Core::CEventProvider enabledChanged;
};

// Counts the firings of an event while it lives.
struct FiringCounter
{
    // The command is declared last but is complete when this body runs, so it can be registered
    // here. The event must outlive the counter, which is why the tests declare counters after
    // their wrappers.
    explicit FiringCounter(Morvo::Core::IEventProvider& event) : event(event) { event.AddListener(command); }
    ~FiringCounter() { event.RemoveListener(&command); }

    Morvo::Core::IEventProvider& event;
    int count = 0;
    // The lambda holds the address of this counter; a copy of the counter would go on counting in
    // the original.
    ActionTestCommand command{[this]
                              {
                                  ++count;
                              }};
};

using Wrapper = TActionWrapper<ActionTarget>;
using AsyncWrapper = TConstAsyncActionWrapper<ActionTarget>;

TEST(TActionWrapperTest, RunsAtOnceWithPairedRunningEdges)
{
    ActionTarget target;
    Wrapper action(&target, "Go", &ActionTarget::Run);
    FiringCounter running(action.GetRunningChangedEvent());
    action.Execute();
    EXPECT_EQ(target.runs, 1);
    // One firing for the start and one for the end, both before Execute returns.
    EXPECT_EQ(running.count, 2);
    EXPECT_FALSE(action.IsRunning());
    EXPECT_STREQ(action.GetInfo().GetName(), "Go");
}

TEST(TActionWrapperTest, AGetterWinsOverTheStoredFlag)
{
    ActionTarget target;
    Wrapper action(&target, "Go", &ActionTarget::Run, &ActionTarget::CanRun);
    // No setter is bound, so this reaches the wrapper's own flag and not the target. The getter
    // still answers true.
    action.SetEnabled(false);
    EXPECT_TRUE(action.IsEnabled());
    target.canRun = false;
    EXPECT_FALSE(action.IsEnabled());
}

TEST(TActionWrapperTest, SetEnabledFiresOnceWhoeverAnnouncesIt)
{
    // Which members are bound, whether the target fires on a store, and how often the wrapper's
    // event must then fire.
    struct Case
    {
        bool setter;
        bool event;
        bool targetFires;
        int expected;
    };
    // With both a setter and an event, the target's event (relayed) is the
    // only announcement; otherwise the wrapper announces itself.
    const Case cases[] = {
        {false, false, false, 1}, {true, false, false, 1}, {false, true, false, 1},
        {true, true, true, 1},    {true, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.setter << c.event << c.targetFires);
        ActionTarget target;
        target.fireOnStore = c.targetFires;
        Wrapper action(&target, "Go", &ActionTarget::Run, nullptr,
                       c.setter ? &ActionTarget::StoreEnabled : nullptr,
                       c.event ? &ActionTarget::GetEnabledEvent : nullptr);
        FiringCounter changed(action.GetEnabledChangedEvent());
        // A new wrapper is already enabled, so this must announce nothing. Were the setter called
        // here, the target in the fourth row would fire and the count would be 1.
        action.SetEnabled(true);
        EXPECT_EQ(changed.count, 0);
        action.SetEnabled(false);
        // In the fourth row the setter makes the target fire and the relay passes that on, giving
        // 1; an announcement by the wrapper as well would give 2. In the last row the target stays
        // silent, so the count is 0 although the state changed.
        EXPECT_EQ(changed.count, c.expected);
        EXPECT_FALSE(action.IsEnabled());
        // The target's flag starts true and turns false only if a setter was bound, so it equals
        // the negation of that column.
        EXPECT_EQ(target.stored, !c.setter);
    }
}

TEST(TActionWrapperTest, ReleaseRemovesTheRelay)
{
    ActionTarget target;
    {
        Wrapper action(&target, "Go", &ActionTarget::Run, nullptr, nullptr, &ActionTarget::GetEnabledEvent);
        FiringCounter changed(action.GetEnabledChangedEvent());
        // Neither SetEnabled nor a setter is involved: the relay alone carries the target's event
        // to the wrapper's listeners.
        target.enabledChanged.Notify();
        EXPECT_EQ(changed.count, 1);
    }
    // A relay left behind would run on a released wrapper here.
    target.enabledChanged.Notify();
}

struct AsyncActionTest : testing::Test
{
    RunTimeTests::QueueInvoker invoker;
    // Held by shared_ptr, so whoever keeps a copy can still read the flag after the wrapper is
    // gone.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    ActionTarget target;
};

TEST_F(AsyncActionTest, RunFromAHandlerWaitsForThePump)
{
    std::string trace;
    target.trace = &trace;
    AsyncWrapper action(&target, &invoker, alive, "Later", &ActionTarget::Run);
    std::vector<bool> edges;
    ActionTestCommand record([&] { edges.push_back(action.IsRunning()); });
    action.GetRunningChangedEvent().AddListener(record);

    ActionTestCommand handler(
        [&]
        {
            action.Execute();
            trace += "handler done;";
        });
    handler.Execute();
    // The handler has finished and "run;" is absent, so Execute only queued the work.
    EXPECT_EQ(trace, "handler done;");
    EXPECT_FALSE(action.IsRunning());

    invoker.Pump();
    EXPECT_EQ(trace, "handler done;run;");
    // One run gives two pairs of edges, each pair ending in false, and IsRunning was already false
    // before the pump.
    EXPECT_EQ(edges, (std::vector<bool>{true, false, true, false}));
    // The listener is declared after the action and is destroyed first, so it must be taken off
    // while both exist.
    action.GetRunningChangedEvent().RemoveListener(&record);
}

TEST_F(AsyncActionTest, EnabledIsTheGetterOrTrue)
{
    AsyncWrapper plain(&target, &invoker, alive, "Plain", &ActionTarget::Run);
    AsyncWrapper guarded(&target, &invoker, alive, "Guarded", &ActionTarget::Run, &ActionTarget::CanRun,
                         &ActionTarget::GetEnabledEvent);
    FiringCounter changed(guarded.GetEnabledChangedEvent());
    target.canRun = false;
    // The event carries no value; IsEnabled asks the getter afresh. The wrapper without a getter
    // stays enabled.
    target.enabledChanged.Notify();
    EXPECT_TRUE(plain.IsEnabled());
    EXPECT_FALSE(guarded.IsEnabled());
    EXPECT_EQ(changed.count, 1);
}

TEST_F(AsyncActionTest, AQueuedRunAfterItsOwnerWentDoesNothing)
{
    auto action = std::make_unique<AsyncWrapper>(&target, &invoker, alive, "Later", &ActionTarget::Run);
    action->Execute();
    // The flag goes down before the wrapper is deleted, with the run still queued. The pump must
    // then use up the entry without calling the target.
    alive->store(false);
    action.reset();
    invoker.Pump();
    EXPECT_EQ(target.runs, 0);
    EXPECT_TRUE(invoker.queue.empty());
}

TEST_F(AsyncActionTest, ARefusedPostLeavesItNotRunning)
{
    AsyncWrapper action(&target, &invoker, alive, "Later", &ActionTarget::Run);
    invoker.refuse = true;
    action.Execute();
    // No later run will come to clear a running state, so Execute itself must leave it false.
    EXPECT_FALSE(action.IsRunning());
    EXPECT_EQ(target.runs, 0);
}

} // namespace
