/*
 * Pins down when a capture parameter changes its value and when it fires. SetValue clamps to the
 * range in force at the time of the call and reports a change only if the stored result differs
 * from the previous one, while captures report transitions between idle and capturing. Each test
 * attaches an EventLog before the calls it judges and then compares the entries.
 */
#include "core/events/TValue.h"
#include "plugin/capture/CMTCaptureParam.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using DataModelTests::EventLog;
using Morvo::Core::TValue;
using Morvo::DataModel::Objects::CMTCaptureParam;
using Morvo::DataModel::Objects::CMTCaptureParams;
using Morvo::System::CMTEventProvider;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The three vectors run in parallel: element i of stored and events is the outcome of the call
// with argument i, so they need equal lengths.
struct ClampCase
{
    const char* name;
    double min;
    double max;
    std::vector<double> arguments;
    std::vector<double> stored;
    std::vector<int> events;
};

// Touches the description only; a value already stored is clamped by the next SetValue.
void SetRange(CMTCaptureParam& param, double min, double max)
{
    param.GetParamInfo().SetMin(min);
    param.GetParamInfo().SetMax(max);
}

// NaN compares unequal even to itself, so a plain == would reject a correctly stored NaN.
bool SameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}
} // namespace

TEST(CMTCaptureParamTest, NewParameterIsRealWithAnEmptyRange)
{
    CMTCaptureParam param;
    EXPECT_EQ(param.GetInfo().GetType(), 2);
    EXPECT_EQ(param.GetInfo().GetMin(), 0.0);
    EXPECT_EQ(param.GetInfo().GetMax(), 0.0);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_FALSE(param.IsCapturing());
}

TEST(CMTCaptureParamTest, ClampsStoresAndFiresOnlyOnChange)
{
    // In the unit range 5 becomes 1 and fires, the second 5 becomes 1 again and stays silent, and
    // -3 becomes -1 and fires. NaN differs from itself, so storing it twice fires twice. In the
    // inverted range the maximum wins: 0, 1.5 and 3 all end as 1, and only the step from the
    // initial 0 fires.
    const ClampCase cases[] = {
        {"empty range", 0.0, 0.0, {0.7}, {0.0}, {0}},
        {"unit range", -1.0, 1.0, {5.0, 5.0, -3.0}, {1.0, 1.0, -1.0}, {1, 0, 1}},
        {"NaN passes", -1.0, 1.0, {kNaN, kNaN}, {kNaN, kNaN}, {1, 1}},
        {"inverted range", 2.0, 1.0, {0.0, 1.5, 3.0}, {1.0, 1.0, 1.0}, {1, 0, 0}},
    };
    for (const ClampCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMTCaptureParam param;
        SetRange(param, c.min, c.max);
        EventLog log;
        log.Watch(param.GetValueChangedEvent(), "changed");
        for (size_t i = 0; i < c.arguments.size(); ++i)
        {
            // Emptied before each call, so the size below is the number of events from that call
            // alone.
            log.entries.clear();
            param.SetValue(c.arguments[i]);
            EXPECT_TRUE(SameValue(param.GetValue(), c.stored[i])) << "call " << i;
            EXPECT_EQ(static_cast<int>(log.entries.size()), c.events[i]) << "call " << i;
        }
    }
}

TEST(CMTCaptureParamTest, LaterRangeChangeDoesNotMoveTheValue)
{
    CMTCaptureParam param;
    SetRange(param, 0.0, 10.0);
    param.SetValue(3.0);
    EventLog log;
    log.Watch(param.GetValueChangedEvent(), "changed");

    SetRange(param, 5.0, 10.0);
    EXPECT_EQ(param.GetValue(), 3.0);
    EXPECT_TRUE(log.entries.empty());
    // The same argument as before now gives 5, because it is clamped to the new minimum.
    param.SetValue(3.0);
    EXPECT_EQ(param.GetValue(), 5.0);
}

TEST(CMTCaptureParamTest, CapturesFireOncePerTransition)
{
    CMTCaptureParam param;
    EventLog log;
    log.Watch(param.GetBeginCaptureEvent(), "begin");
    log.Watch(param.GetEndCaptureEvent(), "end");

    // Ending while idle must fire nothing, or the log would start with "end".
    param.EndCapture();
    param.BeginCapture();
    param.BeginCapture();
    EXPECT_TRUE(param.IsCapturing());
    param.EndCapture();
    param.EndCapture();
    EXPECT_FALSE(param.IsCapturing());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", "end"}));
}

TEST(CMTCaptureParamTest, CopyTakesInfoAndValueButIsIdleAndSilent)
{
    CMTCaptureParam param;
    SetRange(param, -1.0, 1.0);
    param.GetParamInfo().SetName("Drive");
    param.SetValue(0.25);
    param.BeginCapture();
    EventLog log;
    log.Watch(param.GetValueChangedEvent(), "changed");
    log.Watch(param.GetBeginCaptureEvent(), "begin");
    log.Watch(param.GetEndCaptureEvent(), "end");

    // Copied in the middle of a capture and with listeners attached, neither of which may carry
    // over to the copy.
    CMTCaptureParam copy(param);
    EXPECT_EQ(copy.GetValue(), 0.25);
    EXPECT_STREQ(copy.GetInfo().GetName(), "Drive");
    EXPECT_EQ(copy.GetInfo().GetMax(), 1.0);
    EXPECT_FALSE(copy.IsCapturing());
    copy.SetValue(-0.5);
    copy.BeginCapture();
    copy.EndCapture();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(dynamic_cast<Morvo::Core::CEventProvider*>(copy.GetValueChangedEvent())->HasListeners());
}

TEST(CMTCaptureParamTest, CollectionPublishesItsElementsReadOnly)
{
    CMTCaptureParams params;
    EXPECT_EQ(params.GetCount(), 0);
    params.SetCount(3);
    SetRange(params.GetItem(2), 0.0, 4.0);
    params.GetItem(2).SetValue(3.0);
    // Reads through the const interface what was set through the collection itself.
    const Morvo::Containers::IConstVector<Morvo::DataModel::IConstCaptureParam>& published = params;
    ASSERT_EQ(published.GetCount(), 3);
    EXPECT_EQ(published.Get(2).GetValue(), 3.0);
    EXPECT_EQ(published.Get(0).GetValue(), 0.0);
}

TEST(MTValueTest, FiresOnlyOnChange)
{
    TValue<int, CMTEventProvider> count;
    TValue<double, CMTEventProvider> rate(50.0);
    TValue<bool, CMTEventProvider> flag(true);
    EXPECT_EQ(count.GetValue(), 0);
    EventLog log;
    log.Watch(count.GetValueChangedEvent(), "changed");
    // The value is already 0 by default, so this is no change.
    count.SetValue(0);
    EXPECT_TRUE(log.entries.empty());
    count.SetValue(4);
    count.SetValue(4);
    EXPECT_EQ(log.entries.size(), 1u);

    log.Watch(rate.GetValueChangedEvent(), "rate");
    rate.SetValue(kNaN);
    rate.SetValue(kNaN);
    // One entry from count plus two from rate, since NaN counts as a change each time.
    EXPECT_EQ(log.entries.size(), 3u);

    log.Watch(flag.GetValueChangedEvent(), "flag");
    // The flag was constructed as true, so only the following call adds the fourth entry.
    flag.SetValue(true);
    flag.SetValue(false);
    EXPECT_EQ(log.entries.back(), "flag");
    EXPECT_EQ(log.entries.size(), 4u);
}
