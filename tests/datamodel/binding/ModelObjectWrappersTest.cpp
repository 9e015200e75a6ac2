/*
 * Checks the parameter descriptions and the wrappers that expose an object's switch, period or
 * count as a double. Each wrapper test builds an object, wraps it with a description that often
 * takes the object's current state as its default, and watches the wrapper's change event. Writes
 * through the wrapper must reach the object, and changes made on the object must show in the
 * wrapper's value. What differs between the wrappers is the source of the event: the object's own
 * event, the wrapper's write, or both.
 */
#include "datamodel/binding/ModelObjectWrappers.h"

#include "DataModelTestSupport.h"
#include "datamodel/binding/CAppEngineTimer.h"
#include "datamodel/binding/ModelParamInfos.h"
#include "datamodel/links/CCaptureParamConnection.h"
#include "datamodel/links/CCaptureParamLink.h"
#include "datamodel/objects/CCaptureSurfaceFromCurveOverTime.h"
#include "datamodel/objects/CCurveFromParamOverTime.h"
#include "links/LinkTestSupport.h"
#include "objects/ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

namespace DM = Morvo::DataModel;
using DataModelTests::EventLog;
using DM::Objects::CParamInfo;
using DM::Objects::IConstParamInfo;

namespace ModelWrapperTests
{

// The converter allocates the text and leaves it to the caller, so it is copied into a string and
// released with delete[]. A null result becomes an empty string.
std::string TextOf(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

// A collection's count and its change event.
struct Collection : Morvo::Containers::ICount
{
    int GetCount() const override { return count; }
    // Stores first and notifies afterwards, so a listener that reads the count sees the new one.
    // It notifies even when the count stays the same.
    void SetCount(int value) override
    {
        count = value;
        changed.Notify();
    }
    int count = 0;
    Morvo::Core::CEventProvider changed;
};

TEST(ModelParamInfosTest, DescriptionsOfTheSwitches)
{
    // Each row holds a factory's result with the default and the two texts expected of it. A true
    // argument becomes a default of 1.0 and false 0.0; the last two factories take no argument and
    // have fixed defaults.
    const struct
    {
        CParamInfo info;
        double defaultValue;
        const char* off;
        const char* on;
    } cases[] = {
        {DM::MakeEnabledParamInfo(true), 1.0, "disabled", "enabled"},
        {DM::MakeEnabledParamInfo(false), 0.0, "disabled", "enabled"},
        {DM::MakeReverseParamInfo(true), 1.0, "normal", "reverse"},
        {DM::MakeDiffModeParamInfo(false), 0.0, "normal", "diff"},
        {DM::MakePausedParamInfo(true), 1.0, "running", "paused"},
        {DM::MakeAliveParamInfo(), 1.0, "asleep", "alive"},
        {DM::MakePlainEnableParamInfo(), 0.0, "0", "1"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.info.GetType(), DM::Objects::kParamBoolean) << c.on;
        EXPECT_EQ(c.info.GetMin(), 0.0) << c.on;
        EXPECT_EQ(c.info.GetMax(), 1.0) << c.on;
        EXPECT_EQ(c.info.GetDefault(), c.defaultValue) << c.on;
        EXPECT_EQ(TextOf(c.info, 0.0), c.off);
        EXPECT_EQ(TextOf(c.info, 1.0), c.on);
    }
}

TEST(ModelParamInfosTest, DescriptionsOfPeriodsAndCounts)
{
    // The count factory takes value, minimum and maximum, and limits the default to that range: 10
    // in 2..5 gives 5, and 0 gives 2. With the bounds crossed, 7 and 5, the maximum wins, so the
    // default is 5 although the minimum stays 7.
    const struct
    {
        CParamInfo info;
        double min, max, defaultValue;
    } cases[] = {
        {DM::MakeRefreshTimeParamInfo(50), 0.0, 1000000.0, 50.0},
        {DM::MakeCountParamInfo(10, 2, 5), 2.0, 5.0, 5.0},
        {DM::MakeCountParamInfo(10, 7, 5), 7.0, 5.0, 5.0},
        {DM::MakeCountParamInfo(0, 2, 5), 2.0, 5.0, 2.0},
        {DM::MakeConstCountParamInfo(3), 0.0, INT_MAX, 3.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.info.GetType(), DM::Objects::kParamInteger);
        EXPECT_EQ(c.info.GetMin(), c.min);
        EXPECT_EQ(c.info.GetMax(), c.max);
        EXPECT_EQ(c.info.GetDefault(), c.defaultValue);
    }
    EXPECT_STREQ(DM::MakeRefreshTimeParamInfo(0).GetUnit(), "ms");
}

TEST(ModelObjectWrappersTest, AnEnableWrapperReadsWritesAndFollowsTheObject)
{
    LinkTests::FakeTimers timers;
    CAppEngineTimer timer(&timers);
    std::unique_ptr<DM::IModelParamWrapper> enabled(
        DM::CreateEnableParamWrapper(
            &timer, DM::MakeEnabledParamInfo(timer.IsEnabled())));
    EventLog log;
    log.Watch(enabled->GetValueChangedEvent(), "value");

    EXPECT_EQ(enabled->GetValue(), 0.0);
    EXPECT_EQ(enabled->GetInfo().GetDefault(), 0.0);
    // Any nonzero value switches on, so 0.5 enables the timer and is read back as 1.0, not as 0.5.
    enabled->SetValue(0.5);
    EXPECT_TRUE(timer.IsEnabled());
    EXPECT_EQ(enabled->GetValue(), 1.0);
    timer.SetEnabled(false);
    // One event comes from the write through the wrapper and one from the direct change on the
    // timer; the write is not reported twice.
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST(ModelObjectWrappersTest, ASettingsPaneSwitchIgnoresTheObjectsOwnChanges)
{
    LinkTests::FakeTimers timers;
    CAppEngineTimer timer(&timers);
    std::unique_ptr<DM::IModelParamWrapper> enabled(
        DM::CreateEnableParamWrapper(&timer, DM::MakePlainEnableParamInfo(),
                                     false));
    EventLog log;
    log.Watch(enabled->GetValueChangedEvent(), "value");

    // The false passed at creation keeps the wrapper from following the timer's event, so the
    // timer switches on and the log stays empty.
    timer.SetEnabled(true);
    EXPECT_TRUE(log.entries.empty());
    enabled->SetValue(0.0);
    EXPECT_FALSE(timer.IsEnabled());
    // This event comes from the wrapper's own write, as the timer's events are not forwarded.
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(ModelObjectWrappersTest, ARefreshWrapperReregistersAndFiresItself)
{
    LinkTests::FakeTimers timers;
    CAppEngineTimer timer(&timers);
    timer.SetEnabled(true);
    std::unique_ptr<DM::IModelParamWrapper> period(
        DM::CreateRefreshTimeParamWrapper(
            &timer, DM::MakeRefreshTimeParamInfo(timer.GetRefreshTime())));
    EventLog log;
    log.Watch(period->GetValueChangedEvent(), "value");

    // The timer is already registered at 0, so writing 40 through the wrapper registers it again
    // at the new period.
    period->SetValue(40.0);
    EXPECT_EQ(timers.adds, std::vector<int>({0, 40}));
    EXPECT_EQ(period->GetValue(), 40.0);
    EXPECT_EQ(log.entries.size(), 1u);

    // Values outside the int range saturate instead of wrapping: 1e300 becomes INT_MAX, and NaN
    // becomes 0.
    period->SetValue(1e300);
    EXPECT_EQ(timer.GetRefreshTime(), INT_MAX);
    period->SetValue(std::nan(""));
    EXPECT_EQ(timer.GetRefreshTime(), 0);
}

TEST(ModelObjectWrappersTest, AReversedLinkPublishesItsState)
{
    DM::Objects::CCaptureParamLink link;
    // Reversed before the wrapper is built, because the description takes its default from the
    // state at that moment.
    link.SetReversed(true);
    std::unique_ptr<DM::IModelParamWrapper> reversed(
        DM::CreateReverseParamWrapper(
            &link, DM::MakeReverseParamInfo(link.IsReversed()),
            &link.GetReversedChangedEvent()));
    EXPECT_EQ(reversed->GetInfo().GetDefault(), 1.0);
    EXPECT_EQ(TextOf(reversed->GetInfo(), reversed->GetValue()), "reverse");

    EventLog log;
    log.Watch(reversed->GetValueChangedEvent(), "value");
    // The change is made on the link, not through the wrapper; it is seen because the link's
    // reversed event was handed over at creation.
    link.SetReversed(false);
    EXPECT_EQ(reversed->GetValue(), 0.0);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(ModelObjectWrappersTest, WritingADiffModeFiresEvenWhenUnchanged)
{
    DM::Objects::CCaptureParamLink link;
    DM::Objects::CCaptureParamConnection connection;
    // One description serves both wrappers, over a link and over a connection, so the loop can
    // hold them to the same behaviour.
    const CParamInfo info = DM::MakeDiffModeParamInfo(false);
    std::unique_ptr<DM::IModelParamWrapper> wrappers[] = {
        std::unique_ptr<DM::IModelParamWrapper>(
            DM::CreateDiffModeParamWrapper(&link, info)),
        std::unique_ptr<DM::IModelParamWrapper>(
            DM::CreateDiffModeParamWrapper(&connection, info)),
    };
    for (auto& mode : wrappers)
    {
        EventLog log;
        log.Watch(mode->GetValueChangedEvent(), "value");
        // Diff mode is already off, yet this write counts as an event; the second write turns it
        // on, which makes two.
        mode->SetValue(0.0);
        mode->SetValue(1.0);
        EXPECT_EQ(log.entries.size(), 2u);
        EXPECT_EQ(mode->GetValue(), 1.0);
    }
    EXPECT_TRUE(link.IsDiffMode());
    EXPECT_TRUE(connection.IsDiffMode());
}

TEST(ModelObjectWrappersTest, ARecordersPausedSwitchPausesIt)
{
    // The recorders hand the provider commands of their own to delete.
    DataModelTests::FakeTimerProvider timers;
    DM::Objects::CCurveFromParamOverTime curve(nullptr, &timers);
    DM::Objects::CCaptureSurfaceFromCurveOverTime surface(nullptr, &timers);
    // Pausing comes before the wrappers are made, so the first description has a default of 1.0
    // while the surface's is built from its own state.
    curve.SetPaused(true);
    std::unique_ptr<DM::IModelParamWrapper> wrappers[] = {
        std::unique_ptr<DM::IModelParamWrapper>(DM::CreatePausedParamWrapper(
            &curve, DM::MakePausedParamInfo(curve.IsPaused()))),
        std::unique_ptr<DM::IModelParamWrapper>(DM::CreatePausedParamWrapper(
            &surface, DM::MakePausedParamInfo(surface.IsPaused()))),
    };
    EXPECT_EQ(wrappers[0]->GetInfo().GetDefault(), 1.0);
    EXPECT_EQ(TextOf(wrappers[0]->GetInfo(), 1.0), "paused");
    // The two switches are moved in opposite directions, so a wrapper that reached the wrong
    // recorder would show up.
    wrappers[0]->SetValue(0.0);
    wrappers[1]->SetValue(1.0);
    EXPECT_FALSE(curve.IsPaused());
    EXPECT_TRUE(surface.IsPaused());
    EXPECT_EQ(wrappers[1]->GetValue(), 1.0);
}

TEST(ModelObjectWrappersTest, CountWrappersFollowTheCollectionsEvent)
{
    Collection collection;
    // Both wrappers get the same change event, one able to write and the other only to read.
    std::unique_ptr<DM::IModelParamWrapper> count(DM::CreateCountParamWrapper(
        &collection, DM::MakeCountParamInfo(0, 0, 10), &collection.changed));
    std::unique_ptr<DM::IConstModelParamWrapper> readOnly(
        DM::CreateConstCountParamWrapper(
            &collection, DM::MakeConstCountParamInfo(0), &collection.changed));
    EventLog log;
    log.Watch(count->GetValueChangedEvent(), "count");
    log.Watch(readOnly->GetValueChangedEvent(), "read-only");

    // The fraction is cut off, so 3.7 stores 3. The collection's notification then reaches both
    // wrappers.
    count->SetValue(3.7);
    EXPECT_EQ(collection.count, 3);
    collection.SetCount(5);
    EXPECT_EQ(count->GetValue(), 5.0);
    EXPECT_EQ(readOnly->GetValue(), 5.0);
    // Two changes give four entries. The write through the first wrapper logs it once, so the
    // wrapper adds no event to the collection's own.
    EXPECT_EQ(log.entries, std::vector<std::string>(
                               {"count", "read-only", "count", "read-only"}));

    readOnly->Disconnect();
    collection.SetCount(6);
    // After disconnecting, the wrapper no longer reads the collection, which now holds 6, and
    // falls back to its description's default of 0.
    EXPECT_EQ(readOnly->GetValue(), 0.0);
}

TEST(ModelObjectWrappersTest, OverNoObjectAWrapperReadsItsDefault)
{
    std::unique_ptr<DM::IModelParamWrapper> enabled(
        DM::CreateEnableParamWrapper(nullptr, DM::MakeEnabledParamInfo(true)));
    std::unique_ptr<DM::IModelParamWrapper> count(DM::CreateCountParamWrapper(
        nullptr, DM::MakeCountParamInfo(4, 0, 9), nullptr));
    // With no object to take them, both writes are dropped, and the values read stay at the
    // defaults, 1.0 and 4.0.
    enabled->SetValue(0.0);
    count->SetValue(1.0);
    EXPECT_EQ(enabled->GetValue(), 1.0);
    EXPECT_EQ(count->GetValue(), 4.0);
}

} // namespace ModelWrapperTests
