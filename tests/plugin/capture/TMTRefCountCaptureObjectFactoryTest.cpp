/*
 * Exercises the factories that hand curves, strings, surfaces and custom properties from an
 * editing thread to an audio thread as reference-counted items. Storing a different value puts a
 * new item in place of the current one, raises a changed flag and fires an event. The replaced
 * item is parked until a pass finds that no reader still holds it. A reader takes its own
 * reference under the lock and gives it back with Release. The tests follow that path mostly by
 * comparing live-object counts before and after a step.
 */
#include "core/threads/CCriticalSection.h"
#include "plugin/capture/CaptureObjectFactoryCollections.h"

#include "DataModelTestSupport.h"
#include "capture/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using DataModelTests::CountingFunction;
using DataModelTests::CountingValue;
using DataModelTests::EventLog;
using Morvo::System::CCriticalSection;
using PluginTests::Descriptions;

namespace
{
// Every test ends with every counted object gone.
class InputFactoryTest : public ::testing::Test
{
protected:
    // Factories and descriptions are locals of the test bodies, so they are already destroyed
    // here. A positive count means a leaked object, a negative one an extra deletion.
    void TearDown() override
    {
        EXPECT_EQ(CountingFunction::live, 0);
        EXPECT_EQ(CountingValue::live, 0);
    }

    // A fixture member, so it outlives the inputs that were given its address.
    CCriticalSection lock;
};

// The audio side's take: a reference under the lock, the flag cleared.
template <class Input>
auto* TakeItem(Input& input)
{
    // The reference must be added before the lock is released. Otherwise a store on another thread
    // could replace the item, and a pass delete it, between the read and AddRef.
    input.Lock();
    auto* item = input.GetCurrentItem();
    item->AddRef();
    // Cleared in the same locked section, so the flag belongs to the item just taken and a later
    // store raises it again.
    input.ClearChanged();
    input.Unlock();
    // The caller now owns one reference and has to give it back with Release.
    return item;
}
} // namespace

TEST_F(InputFactoryTest, EqualStringMakesNoItemAndDifferentOneFiresOnce)
{
    Descriptions<CStringInfo, IConstStringInfo> infos;
    infos.Add().SetDefault("clean");
    CMTInputStrings inputs(infos, &lock);
    auto& input = inputs.GetItem(0);
    EXPECT_TRUE(input.IsChanged());
    // A new input starts out changed, so the flag is cleared to make sure the checks below see
    // only what SetValue does.
    input.ClearChanged();
    auto* first = input.GetCurrentItem();
    EventLog log;
    log.Watch(input.GetValueChangedEvent(), "changed");

    input.SetValue("clean");
    EXPECT_EQ(input.GetCurrentItem(), first);
    EXPECT_FALSE(input.IsChanged());
    EXPECT_TRUE(log.entries.empty());

    input.SetValue("crunch");
    EXPECT_TRUE(input.IsChanged());
    EXPECT_EQ(log.entries.size(), 1u);
    // CreateValue hands over a char array that the caller owns, hence the array form of
    // unique_ptr.
    std::unique_ptr<char[]> copy(inputs.Get(0).CreateValue());
    EXPECT_STREQ(copy.get(), "crunch");
    // Nobody else held the "clean" item, so the pass inside SetValue has already deleted it and
    // nothing is left parked.
    EXPECT_EQ(input.GetParkedCount(), 0);
}

TEST_F(InputFactoryTest, AnotherCurveIsClonedAndTheHeldOneReplacesNothing)
{
    Descriptions<CCurveInfo, IConstCurveInfo> infos;
    infos.Add().SetDefaultFunction(CountingFunction(2.0));
    {
        CMTInputCurves inputs(infos, &lock);
        auto& input = inputs.GetItem(0);
        input.ClearChanged();
        EventLog log;
        log.Watch(input.GetValueChangedEvent(), "changed");

        CountingFunction mine(3.0);
        // Taken once "mine" exists, so "mine" is in both counts and only the clones made or
        // deleted by SetValue can move the number.
        const int before = CountingFunction::live;
        input.SetValue(mine);
        // The clone replaced the default's clone, which the pass deleted.
        EXPECT_EQ(CountingFunction::live, before);
        EXPECT_NE(&input.GetCurrentItem()->GetValue(), &mine);
        EXPECT_EQ(input.GetCurrentItem()->GetValue().Evaluate(1.0), 3.0);
        EXPECT_TRUE(input.IsChanged());
        EXPECT_EQ(log.entries.size(), 1u);

        input.ClearChanged();
        auto* item = input.GetCurrentItem();
        // Feeding the current item's own value back must count as equal: same item, no flag, and
        // the log stays at one entry.
        input.SetValue(item->GetValue());
        EXPECT_EQ(input.GetCurrentItem(), item);
        EXPECT_FALSE(input.IsChanged());
        EXPECT_EQ(log.entries.size(), 1u);

        std::unique_ptr<const Morvo::Math::IFunction> copy(input.CreateValue());
        // The factor 3.0 gives 3.0 at 1.0 above and 6.0 at 2.0 here, so the copy carries the new
        // curve and not the default's 2.0.
        EXPECT_EQ(copy->Evaluate(2.0), 6.0);
    }
}

TEST_F(InputFactoryTest, EqualAdoptedValueGoesWithThatCallsPass)
{
    Descriptions<CCustomPropertyInfo, IConstCustomPropertyInfo> infos;
    infos.Add().SetDefaultValue(CountingValue(7));
    CMTInputCustomProperties inputs(infos, &lock);
    auto& input = inputs.GetItem(0);
    EventLog log;
    log.Watch(input.GetValueChangedEvent(), "changed");
    const int before = CountingValue::live;

    // AdoptValue takes over the heap object even when its value equals the current one. The
    // unchanged count shows that the redundant object was deleted within the call.
    input.AdoptValue(*new CountingValue(7));
    EXPECT_EQ(CountingValue::live, before);
    EXPECT_TRUE(log.entries.empty());

    // 8 differs from 7, so the new object stays and the old one goes: the count is level again,
    // but this time an event fires.
    input.AdoptValue(*new CountingValue(8));
    EXPECT_EQ(CountingValue::live, before);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(InputFactoryTest, WithAReleaseThreadOnlyThatThreadDeletes)
{
    Descriptions<CCustomPropertyInfo, IConstCustomPropertyInfo> infos;
    infos.Add().SetDefaultValue(CountingValue(1));
    CMTInputCustomProperties inputs(infos, &lock);
    auto& input = inputs.GetItem(0);
    // Names this thread as the one that may delete. It is set before the other thread starts, so
    // both passes over there must leave parked items alone.
    input.SetReleaseThread(platform::threads::current_id());
    const int before = CountingValue::live;

    std::thread other(
        [&]
        {
            input.AdoptValue(*new CountingValue(1));
            input.ReleaseUnusedValues();
        });
    other.join();
    // The extra object is the redundant 1 adopted on the other thread, parked because neither pass
    // there was allowed to delete it.
    EXPECT_EQ(CountingValue::live, before + 1);
    EXPECT_EQ(input.GetParkedCount(), 1);

    input.ReleaseUnusedValues();
    EXPECT_EQ(CountingValue::live, before);
}

TEST_F(InputFactoryTest, TakenItemSurvivesPassesUntilReleased)
{
    Descriptions<CCurveInfo, IConstCurveInfo> infos;
    infos.Add().SetDefaultFunction(CountingFunction(2.0));
    CMTInputCurves inputs(infos, &lock);
    auto& input = inputs.GetItem(0);
    auto* taken = TakeItem(input);
    // One reference belongs to the input and one to TakeItem's caller.
    EXPECT_EQ(taken->GetRefCount(), 2);
    EXPECT_FALSE(input.IsChanged());

    input.SetValue(CountingFunction(4.0));
    input.ReleaseUnusedValues();
    EXPECT_EQ(input.GetParkedCount(), 1);
    EXPECT_EQ(taken->GetValue().Evaluate(1.0), 2.0);

    const int before = CountingFunction::live;
    // Drops the count from 2 to 1. The last reference is the parked one, so the reader's Release
    // deletes nothing and the deletion waits for the next pass.
    EXPECT_EQ(taken->Release(), 1);
    EXPECT_EQ(CountingFunction::live, before);
    input.ReleaseUnusedValues();
    EXPECT_EQ(input.GetParkedCount(), 0);
    EXPECT_EQ(CountingFunction::live, before - 1);
}

TEST_F(InputFactoryTest, TearDownLeavesTheAudioSidesItemAlive)
{
    Descriptions<CCurveInfo, IConstCurveInfo> infos;
    infos.Add().SetDefaultFunction(CountingFunction(5.0));
    auto inputs = std::make_unique<CMTInputCurves>(infos, &lock);
    auto* taken = TakeItem(inputs->GetItem(0));
    inputs->GetItem(0).SetValue(CountingFunction(6.0));
    // Destroying the factories gives up their references only; the parked 5.0 curve lives on
    // through the reference in "taken".
    inputs.reset();

    EXPECT_EQ(taken->GetValue().Evaluate(1.0), 5.0);
    // With the factory gone this is the last reference, so the count reaches 0 here and TearDown
    // confirms that the curve was deleted.
    EXPECT_EQ(taken->Release(), 0);
}

TEST_F(InputFactoryTest, EveryKindStartsChangedWithItsDefault)
{
    Descriptions<CSurfaceInfo, IConstSurfaceInfo> surfaceInfos;
    surfaceInfos.Add();
    surfaceInfos.Add();
    CMTInputSurfaces surfaces(surfaceInfos, &lock);
    Descriptions<CStringInfo, IConstStringInfo> stringInfos;
    stringInfos.Add();
    CMTInputStrings strings(stringInfos, &lock);

    ASSERT_EQ(surfaces.GetCount(), 2);
    EXPECT_TRUE(surfaces.GetItem(1).IsChanged());
    EXPECT_TRUE(strings.GetItem(0).IsChanged());
    std::unique_ptr<char[]> text(strings.GetItem(0).CreateValue());
    // A string without a default reads as empty text, not as null.
    EXPECT_STREQ(text.get(), "");
    std::unique_ptr<const Morvo::Math::IBinaryFunction> surface(surfaces.Get(1).CreateValue());
    ASSERT_NE(surface, nullptr);
}

TEST_F(InputFactoryTest, LockForwardsToTheValueLock)
{
    Descriptions<CStringInfo, IConstStringInfo> infos;
    infos.Add();
    CMTInputStrings inputs(infos, &lock);
    inputs.GetItem(0).Lock();
    // Starts as true, so the test fails if the probe never stores its result.
    bool taken = true;
    std::thread(
        [&]
        {
            // Tried from a second thread, because a lock that admits its owner again would prove
            // nothing on this one.
            taken = lock.TryLock();
            if (taken)
                lock.Unlock();
        })
        .join();
    inputs.GetItem(0).Unlock();
    EXPECT_FALSE(taken);

    // A default-constructed factory has neither lock nor item: Lock and Unlock must still be
    // callable, and CreateValue gives null.
    TMTRefCountCaptureObjectFactory<const char*, IConstStringInfo, CStringInfo> unlocked;
    unlocked.Lock();
    unlocked.Unlock();
    EXPECT_EQ(unlocked.CreateValue(), nullptr);
}
