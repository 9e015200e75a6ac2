/*
 * Checks an event provider that hands an int to its listeners, chiefly what happens when listeners
 * are added twice, removed, or notified again from inside a running notification. Most tests use
 * listeners that append their name and argument to a shared log, so an expected log states the
 * exact call order. A second listener type counts its live instances, which shows whether removal
 * also deleted the object.
 */
#include "core/events/TArgEventProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Morvo::Core;

namespace
{
using Log = std::vector<std::string>;

// Logs its name and argument, then runs an optional action.
struct Listener : TIArgCommand<int>
{
    Listener(Log& log, std::string name, std::function<void(int)> action = {})
        : log(log), name(std::move(name)), action(std::move(action))
    {
    }
    void Execute(int argument) override
    {
        log.push_back(name + std::to_string(argument));
        if (action)
            action(argument);
    }
    // Held by reference, so the log must outlive the listener; the tests declare it first.
    Log& log;
    std::string name;
    std::function<void(int)> action;
};

struct Counted : TIArgCommand<int>
{
    explicit Counted(int& live) : live(live) { ++live; }
    ~Counted() override { --live; }
    void Execute(int) override {}
    int& live;
};
} // namespace

TEST(TArgEventProviderTest, ANestedNotifySkipsTheRunningListener)
{
    TArgEventProvider<int> provider;
    Log log;
    Listener a(log, "a",
               [&](int argument)
               {
                   if (argument == 1)
                       provider.Notify(2);
               });
    Listener b(log, "b");
    provider.AddListener(a);
    provider.AddListener(&b);

    // Notify(1) calls a, which logs a1 and starts Notify(2). That inner walk passes over a, still
    // running, and logs b2; the outer walk then goes on to b1.
    provider.Notify(1);
    EXPECT_EQ(log, Log({"a1", "b2", "b1"}));
}

TEST(TArgEventProviderTest, DuplicatesAreCalledTwiceAndRemovedTogether)
{
    TArgEventProvider<int> provider;
    Log log;
    Listener a(log, "a");
    provider.AddListener(a);
    provider.AddListener(a);
    provider.AddListener(static_cast<TIArgCommand<int>*>(nullptr)); // ignored
    provider.Notify(3);
    EXPECT_EQ(log, Log({"a3", "a3"}));

    provider.RemoveListener(&a);
    provider.Notify(4);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(provider.HasListeners());
}

TEST(TArgEventProviderTest, ListenersMayRemoveThemselvesAndOthersDuringNotify)
{
    TArgEventProvider<int> provider;
    Log log;
    Listener c(log, "c");
    Listener b(log, "b",
               [&](int argument)
               {
                   if (argument == 1)
                       provider.Notify(2); // nested: removes from inside a deeper walk
               });
    Listener a(log, "a",
               [&](int argument)
               {
                   if (argument == 2)
                   {
                       // Both removals hit walks in progress: c is still ahead in both, and b is
                       // the listener whose action started the inner walk.
                       provider.RemoveListener(&c);
                       provider.RemoveListener(&b);
                   }
               });
    provider.AddListener(b);
    provider.AddListener(a);
    provider.AddListener(c);

    provider.Notify(1);
    // b1 runs the nested walk, where a removes b and c: neither is called
    // again, by the nested walk or by the outer one.
    EXPECT_EQ(log, Log({"b1", "a2", "a1"}));

    log.clear();
    // The lambda captures self before its constructor has run, which works because the capture is
    // a reference used only once Notify calls it.
    Listener self(log, "s", [&](int) { provider.RemoveListener(&self); });
    provider.AddListener(self);
    provider.Notify(5);
    provider.Notify(6);
    EXPECT_EQ(log, Log({"a5", "s5", "a6"}));
}

TEST(TArgEventProviderTest, RemoveAndRelease)
{
    int live = 0;
    TArgEventProvider<int> provider;
    TIArgCommand<int>* none = nullptr;
    provider.RemoveListener(none, true);
    EXPECT_EQ(none, nullptr);

    TIArgCommand<int>* kept = new Counted(live);
    TIArgCommand<int>* released = new Counted(live);
    provider.AddListener(kept);
    provider.AddListener(released);
    provider.AddListener(released);

    provider.RemoveListener(kept, false);
    EXPECT_NE(kept, nullptr);
    // One call drops both entries yet deletes the object once, then nulls the caller's pointer;
    // live falls from 2 to 1, the one left being kept.
    provider.RemoveListener(released, true);
    EXPECT_EQ(released, nullptr);
    EXPECT_EQ(live, 1);
    EXPECT_FALSE(provider.HasListeners());
    delete kept;
    EXPECT_EQ(live, 0);
}
