/*
 * Checks how the parameter and string proxies pass values and capture state between a source on
 * its loop thread and a reader on the test thread. A source change that differs from what the
 * proxy last delivered is posted to `destination`, and `Pump` then compares again before it fires,
 * so moves undone in time stay silent. Writes and gestures through a read-write proxy fire at
 * once, and the source's echo of the same state posts nothing. Without a destination the reader's
 * own calls deliver.
 */
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/proxies/MTProxies.h"

#include "DataModelTestSupport.h"
#include "MTProxyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Objects = Morvo::DataModel::Objects;
using DataModelTests::EventLog;
using Morvo::DataModel::CCaptureParamMTProxy;
using Morvo::DataModel::CCaptureStringMTProxy;
using Morvo::DataModel::CConstCaptureParamMTProxy;
using Morvo::DataModel::CConstCaptureStringMTProxy;
using MTProxyTests::Counter;
using MTProxyTests::FreeParam;

namespace
{

constexpr double kScalarNaN = std::numeric_limits<double>::quiet_NaN();

class ScalarMTProxyTest : public ::testing::Test
{
protected:
    MTProxyTests::SourceThread source;
    MTProxyTests::QueueInvoker destination;
};

// A string that records what its setter receives and can fire without a
// change.
class ScalarRecordingString : public Objects::CCaptureString
{
public:
    // Records the raw pointer before the base class handles it, so that a test can tell a null
    // from an empty text.
    void SetValue(const char* text) override
    {
        received.push_back(text ? text : "<null>");
        CCaptureString::SetValue(text);
    }
    void Touch() { m_valueChanged.Notify(); }
    std::vector<std::string> received;
};

// One burst of changes to a source that starts at 1.0: the posts it leaves queued, the events the
// pump fires and the value the proxy shows afterwards.
struct ScalarBurstCase
{
    const char* name;
    std::vector<double> values;
    size_t posts;
    int events;
    double delivered;
};

} // namespace

TEST_F(ScalarMTProxyTest, ParameterBurstsCoalesceIntoTheNewestValue)
{
    // 2, 3 and 4 each differ from the delivered 1, giving three posts; the first one run delivers
    // 4 and the other two find nothing new. In 2, 1 the second value equals the delivered one, so
    // there is one post, and it finds no change. NaN differs even from itself, so both posts are
    // made and both fire.
    const ScalarBurstCase cases[] = {
        {"three changes", {2.0, 3.0, 4.0}, 3, 1, 4.0},
        {"change undone", {2.0, 1.0}, 1, 0, 1.0},
        {"NaN twice", {kScalarNaN, kScalarNaN}, 2, 2, kScalarNaN},
    };
    for (const ScalarBurstCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FreeParam param;
        // Set before the proxy exists, so 1.0 counts as already delivered and fires no event.
        param.SetValue(1.0);
        CConstCaptureParamMTProxy proxy(&param, &destination, &source.loop);
        EventLog log;
        log.Watch(proxy.GetValueChangedEvent(), "changed");

        source.Run(
            [&]
            {
                for (double value : c.values)
                    param.SetValue(value);
            });
        EXPECT_EQ(destination.Queued(), c.posts);
        EXPECT_TRUE(log.entries.empty());
        destination.Pump();
        EXPECT_EQ(int(log.entries.size()), c.events);
        if (std::isnan(c.delivered))
            EXPECT_TRUE(std::isnan(proxy.GetValue()));
        else
            EXPECT_EQ(proxy.GetValue(), c.delivered);
    }
}

TEST_F(ScalarMTProxyTest, ParameterSetValueFiresLocallyAndAgainForTheSourcesClamp)
{
    Objects::CCaptureParam param;
    param.GetParamInfo().SetMax(1.0);
    Counter sets;
    param.GetValueSetEvent()->AddListener(sets);
    CCaptureParamMTProxy proxy(&param, &destination, &source.loop);
    std::vector<double> seen;
    EventLog log;
    log.Watch(proxy.GetValueChangedEvent(), "changed", [&] { seen.push_back(proxy.GetValue()); });

    // The proxy fires for its own write, and the source's echo of 0.5 matches it, so nothing is
    // queued.
    proxy.SetValue(0.5);
    EXPECT_EQ(seen, std::vector<double>{0.5});
    EXPECT_EQ(destination.Queued(), 0u);

    // The proxy shows 1.5 at once, but the source clamps it to its maximum of 1.0. That differs
    // from the proxy's value, so it is posted and fires a second time.
    proxy.SetValue(1.5);
    destination.Pump();
    EXPECT_EQ(seen, (std::vector<double>{0.5, 1.5, 1.0}));

    // The delivered value again still reaches the source.
    proxy.SetValue(1.0);
    destination.Pump();
    // The third write changed no value, yet it raised the source's set event, while the proxy's
    // listeners heard nothing new.
    EXPECT_EQ(sets.count, 3);
    EXPECT_EQ(seen.size(), 3u);
    // `sets` is destroyed before `param`, so it must be taken off the event first.
    source.Run([&] { param.GetValueSetEvent()->RemoveListener(&sets); });
}

TEST_F(ScalarMTProxyTest, StringNullIsEmptyAndEqualTextsPostNothing)
{
    ScalarRecordingString text;
    text.SetValue("abc");
    CCaptureStringMTProxy proxy(&text, &destination, &source.loop);
    EXPECT_STREQ(proxy.GetValue(), "abc");
    EventLog log;
    log.Watch(proxy.GetValueChangedEvent(), "changed");

    // The null is passed on to the source as it is, while the proxy itself reads as empty text.
    proxy.SetValue(nullptr);
    EXPECT_STREQ(proxy.GetValue(), "");
    EXPECT_EQ(text.received.back(), "<null>");
    EXPECT_EQ(log.entries.size(), 1u);

    // The source's echo and a notification with the same text find "" on
    // both sides.
    source.Run([&] { text.Touch(); });
    EXPECT_EQ(destination.Queued(), 0u);

    // "x" differs from the delivered "" and is posted; going back to "" posts nothing. When the
    // post runs, both sides are empty again, so it fires no event.
    source.Run(
        [&]
        {
            text.SetValue("x");
            text.SetValue("");
        });
    EXPECT_EQ(destination.Queued(), 1u);
    destination.Pump();
    EXPECT_EQ(log.entries.size(), 1u);

    source.Run([&] { text.SetValue("later"); });
    destination.Pump();
    EXPECT_STREQ(proxy.GetValue(), "later");
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST_F(ScalarMTProxyTest, CaptureMovesUndoneBeforeDeliveryFireNothing)
{
    FreeParam param;
    CConstCaptureParamMTProxy proxy(&param, &destination, &source.loop);
    EventLog log;
    log.Watch(proxy.GetBeginCaptureEvent(), "begin");
    log.Watch(proxy.GetEndCaptureEvent(), "end");

    source.Run(
        [&]
        {
            param.BeginCapture();
            param.EndCapture();
        });
    destination.Pump();
    EXPECT_TRUE(log.entries.empty());

    source.Run([&] { param.BeginCapture(); });
    destination.Pump();
    EXPECT_EQ(log.entries, std::vector<std::string>{"begin"});
    // The delivered state is capturing, and the source is capturing again by the time the post
    // runs, so neither the end nor the new begin is announced.
    source.Run(
        [&]
        {
            param.EndCapture();
            param.BeginCapture();
        });
    destination.Pump();
    EXPECT_EQ(log.entries, std::vector<std::string>{"begin"});
    EXPECT_TRUE(proxy.IsCapturing());
}

TEST_F(ScalarMTProxyTest, ReadWriteCaptureFiresOnceAndItsEchoPostsNothing)
{
    Objects::CCaptureParam param;
    CCaptureParamMTProxy proxy(&param, &destination, &source.loop);
    EventLog log;
    log.Watch(proxy.GetBeginCaptureEvent(), "begin");
    log.Watch(proxy.GetEndCaptureEvent(), "end");

    proxy.BeginCapture();
    // A repeated begin fires no second event, as the proxy is already capturing.
    proxy.BeginCapture();
    EXPECT_EQ(destination.Queued(), 0u);
    EXPECT_EQ(log.entries, std::vector<std::string>{"begin"});
    EXPECT_TRUE(param.IsCapturing());
    proxy.EndCapture();
    EXPECT_EQ(destination.Queued(), 0u);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", "end"}));

    // Made while the source captures, a proxy says so at once.
    source.Run([&] { param.BeginCapture(); });
    CConstCaptureParamMTProxy late(&param, &destination, &source.loop);
    EXPECT_TRUE(late.IsCapturing());
    source.Run([&] { param.EndCapture(); });
    destination.Pump();
    EXPECT_FALSE(late.IsCapturing());
}

TEST_F(ScalarMTProxyTest, DisabledUpdatesKeepTheValueButNotTheCaptureState)
{
    FreeParam param;
    CConstCaptureParamMTProxy proxy(&param, &destination, &source.loop);
    EventLog log;
    log.Watch(proxy.GetValueChangedEvent(), "changed");
    log.Watch(proxy.GetBeginCaptureEvent(), "begin");

    // Holds back value changes only: the pump still delivers the begin, and the proxy keeps
    // showing 0.0.
    proxy.EnableUpdates(false);
    source.Run(
        [&]
        {
            param.SetValue(2.0);
            param.BeginCapture();
        });
    destination.Pump();
    EXPECT_EQ(proxy.GetValue(), 0.0);
    EXPECT_EQ(log.entries, std::vector<std::string>{"begin"});

    // Still different from the delivered value: posted again.
    source.Run([&] { param.SetValue(3.0); });
    EXPECT_EQ(destination.Queued(), 1u);
    proxy.EnableUpdates(true);
    // The held 2.0 is never seen by the reader; one event delivers the newest value, 3.0.
    destination.Pump();
    EXPECT_EQ(proxy.GetValue(), 3.0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", "changed"}));
}

TEST_F(ScalarMTProxyTest, PullModeDeliversOnTheReadersCall)
{
    ScalarRecordingString text;
    // With a null destination there is nowhere to post, so the source's changes wait until the
    // reader calls a getter.
    CConstCaptureStringMTProxy proxy(&text, nullptr, &source.loop);
    EventLog log;
    log.Watch(proxy.GetValueChangedEvent(), "changed");
    log.Watch(proxy.GetBeginCaptureEvent(), "begin");

    source.Run(
        [&]
        {
            text.SetValue("new");
            text.BeginCapture();
        });
    EXPECT_TRUE(log.entries.empty());
    EXPECT_STREQ(proxy.GetValue(), "new");
    EXPECT_TRUE(proxy.IsCapturing());
    // The events fired on this thread, inside the two getter calls above.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changed", "begin"}));
    EXPECT_EQ(&proxy.GetInfo(), &text.GetInfo());
    source.Run([&] { text.EndCapture(); });
}
