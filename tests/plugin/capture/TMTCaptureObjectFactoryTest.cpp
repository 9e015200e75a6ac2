/*
 * Checks how output objects refer to the values of an effect. At first a holder points at the
 * effect's own value without owning it; SetValue gives it a copy of its own and leaves the
 * effect's value alone. CreateValue hands the caller a separate copy, which the tests put in a
 * unique_ptr.
 */
#include "core/threads/CPublishLock.h"
#include "plugin/capture/CaptureObjectFactoryCollections.h"

#include "DataModelTestSupport.h"
#include "capture/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using DataModelTests::CountingFunction;
using DataModelTests::EventLog;
using Morvo::System::CPublishLock;
using PluginTests::Descriptions;
using PluginTests::OutputValues;

TEST(OutputFactoryTest, HolderPointsAtTheEffectsValueWithoutOwningIt)
{
    CPublishLock lock;
    Descriptions<CCurveInfo, IConstCurveInfo> infos;
    infos.Add().SetName("Transfer");
    // Declared before the outputs and so destroyed after them, because the holders point into it.
    OutputValues<const Morvo::Math::IFunction&, CountingFunction> values;
    values.objects.emplace_back(3.0);
    const int live = CountingFunction::live;
    {
        CMTOutputCurves outputs(infos, values, &lock);
        auto& output = outputs.GetItem(0);
        EXPECT_STREQ(outputs.Get(0).GetInfo().GetName(), "Transfer");
        EXPECT_TRUE(output.IsChanged());
        EXPECT_EQ(output.GetValueHolder().Get(), &values.objects[0]);
        EXPECT_FALSE(output.GetValueHolder().IsOwned());

        // Changed after the outputs were built: the copy must show 4, not 3, which proves that the
        // holder took no snapshot.
        values.objects[0].slope = 4.0;
        std::unique_ptr<const Morvo::Math::IFunction> copy(outputs.Get(0).CreateValue());
        EXPECT_EQ(copy->Evaluate(1.0), 4.0);
    }
    EXPECT_EQ(CountingFunction::live, live);
    EXPECT_EQ(values.objects[0].slope, 4.0);
}

TEST(OutputFactoryTest, StringsArePointedAtAndCopiedOnSet)
{
    CPublishLock lock;
    Descriptions<CStringInfo, IConstStringInfo> infos;
    infos.Add();
    OutputValues<const char*, const char*> values;
    char effectText[] = "warm";
    values.objects.push_back(effectText);
    CMTOutputStrings outputs(infos, values, &lock);
    auto& output = outputs.GetItem(0);
    // Compares addresses, not characters: the holder has to point at this very array.
    EXPECT_EQ(output.GetValueHolder().GetValue(), effectText);

    output.SetValue("hot");
    EXPECT_TRUE(output.GetValueHolder().IsOwned());
    // The array form of unique_ptr frees the text with delete[].
    std::unique_ptr<char[]> copy(output.CreateValue());
    EXPECT_STREQ(copy.get(), "hot");
    EXPECT_STREQ(effectText, "warm");
}

TEST(OutputFactoryTest, SetValueFiresWithTheLockFree)
{
    CPublishLock lock;
    Descriptions<CCurveInfo, IConstCurveInfo> infos;
    infos.Add();
    OutputValues<const Morvo::Math::IFunction&, CountingFunction> values;
    values.objects.emplace_back(1.0);
    CMTOutputCurves outputs(infos, values, &lock);
    auto& output = outputs.GetItem(0);
    // The flag starts out set, so it is cleared here to show that SetValue sets it again.
    output.SetChanged(false);

    bool lockFree = false;
    EventLog log;
    log.Watch(output.GetValueChangedEvent(), "changed",
              [&]
              {
                  // Tries the lock from another thread, to see it as a different user would.
                  // Joining inside the callback makes the attempt finish while SetValue is still
                  // firing.
                  std::thread(
                      [&]
                      {
                          lockFree = lock.TryLockExclusive();
                          if (lockFree)
                              lock.UnlockExclusive();
                      })
                      .join();
              });
    output.SetValue(CountingFunction(2.0));
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(lockFree);
    EXPECT_TRUE(output.IsChanged());
    EXPECT_EQ(output.GetValueHolder().GetValue().Evaluate(1.0), 2.0);
}
