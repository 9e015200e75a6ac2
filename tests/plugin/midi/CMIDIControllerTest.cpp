/*
 * Tests a controller's input and output settings, the two events of a controller message, and a
 * timer proxy in front of such a message. The message fires while it is being set. The proxy holds
 * those events back and announces them together at the next tick, while its values can be read at
 * once.
 */
#include "plugin/midi/CMIDIController.h"
#include "core/events/CEventProvider.h"
#include "plugin/midi/CConstMIDICCMessageTimerProxy.h"

#include "DataModelTestSupport.h"
#include "objects/ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Audio::Plugin;
using DataModelTests::EventLog;
using DataModelTests::FakeTimerProvider;

namespace
{
bool HasListeners(Morvo::Core::IEventProvider* event)
{
    // The cast to a reference throws for any other kind of provider, so a wrong type fails the
    // test instead of passing as "no listeners".
    return dynamic_cast<Morvo::Core::CEventProvider&>(*event).HasListeners();
}
} // namespace

TEST(CMIDIControllerTest, InputsTakeAutomationOutputsDoNot)
{
    CMIDIController controller(3, 2);
    const CMIDIController& view = controller;
    ASSERT_EQ(controller.GetInputSettings().GetCount(), 3);
    ASSERT_EQ(view.GetOutputSettings().GetCount(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(view.GetInputSettings().Get(i).IsAutomationEnabled());
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(controller.GetOutputSettings().Get(i).IsAutomationEnabled());
    // Written through the controller and read through its const view, which must reach the same
    // setting.
    controller.GetInputSettings().Get(2).SetNumber(74);
    EXPECT_EQ(view.GetInputSettings().Get(2).GetNumber(), 74);
    EXPECT_EQ(controller.GetLastMessage().GetChannel(), 0);
}

TEST(CMIDICCMessageTest, ChangedOnAChangeReceivedAlways)
{
    CMIDICCMessage message;
    EventLog log;
    log.Watch(message.GetChangedEvent(), "changed");
    log.Watch(message.GetReceivedEvent(), "received");

    // A new message already has channel 0, so this only counts as received; the number then
    // changes, and "changed" comes before "received".
    message.SetChannel(0);
    message.SetNumber(7);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"received", "changed", "received"}));

    CMIDICCMessage incoming;
    incoming.SetChannel(2);
    incoming.SetNumber(7);
    incoming.SetValue(100);
    log.entries.clear();
    message.Set(incoming, false);
    EXPECT_EQ(message.GetChannel(), 2);
    EXPECT_EQ(message.GetValue(), 100);
    message.Set(incoming, false);
    // An equal message normally fires only "received"; passing true forces "changed" as well.
    message.Set(incoming, true);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"changed", "received", "received", "changed", "received"}));
}

TEST(CConstMIDICCMessageTimerProxyTest, TickAnnouncesReceivedThenChangedOnce)
{
    CMIDICCMessage source;
    FakeTimerProvider timers;
    {
        CConstMIDICCMessageTimerProxy proxy(&source, &timers);
        EXPECT_EQ(timers.OnlyPeriod(), 50);
        EXPECT_EQ(proxy.GetRefreshTime(), 50);
        EventLog log;
        log.Watch(proxy.GetChangedEvent(), "changed");
        log.Watch(proxy.GetReceivedEvent(), "received");

        source.SetNumber(10);
        source.SetValue(64);
        EXPECT_TRUE(log.entries.empty());
        // The value is current before any tick; only the events wait.
        EXPECT_EQ(proxy.GetValue(), 64);
        timers.Tick();
        // Two setters ran, but each event comes once, and in the opposite order to the message's
        // own.
        EXPECT_EQ(log.entries, (std::vector<std::string>{"received", "changed"}));
        timers.Tick();
        EXPECT_EQ(log.entries.size(), 2u);

        // The same value again: received but not changed, so the log grows from 2 to 3.
        source.SetValue(64);
        timers.Tick();
        EXPECT_EQ(log.entries.back(), "received");
        EXPECT_EQ(log.entries.size(), 3u);

        proxy.SetRefreshTime(20);
        EXPECT_EQ(timers.OnlyPeriod(), 20);
        EXPECT_EQ(proxy.GetRefreshTime(), 20);
    }
    // The timers and the source outlive the proxy, so its destructor must give up the timer and
    // detach from both events.
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_FALSE(HasListeners(source.GetChangedEvent()));
    EXPECT_FALSE(HasListeners(source.GetReceivedEvent()));
}
