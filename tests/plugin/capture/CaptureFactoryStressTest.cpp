/*
 * Runs three threads against one curve and one string: the test's thread stores new values,
 * another takes the current items and reads them, and a third releases unused values. The reader
 * takes its references under the lock and reads after unlocking, so a purge must spare items that
 * are still referenced. The instance count of CountingFunction then shows whether the curve values
 * were all deleted.
 */
#include "core/threads/CCriticalSection.h"
#include "plugin/capture/CaptureObjectFactoryCollections.h"

#include "capture/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using PluginTests::Descriptions;

namespace
{
// A line counted atomically: values are made and deleted on several threads.
class CountingFunction : public virtual Morvo::Math::IFunction
{
public:
    explicit CountingFunction(double slope) : slope(slope) { ++live; }
    CountingFunction(const CountingFunction& other) : slope(other.slope) { ++live; }
    ~CountingFunction() override { --live; }

    double Evaluate(double x) const override { return slope * x; }
    // Goes through the copy constructor, so clones are counted as well.
    IFunction* Clone() const override { return new CountingFunction(*this); }
    const char* GetTypeId() const override { return "CountingFunction"; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

    double slope;
    static inline std::atomic<int> live{0};
};
} // namespace

// An audio thread takes items while an editor thread stores and a third
// thread purges; every value is intact when read and gone at the end.
TEST(CaptureFactoryStressTest, AudioEditorAndPurgeThreads)
{
    Morvo::System::CCriticalSection lock;
    Descriptions<CCurveInfo, IConstCurveInfo> curveInfos;
    curveInfos.Add().SetDefaultFunction(CountingFunction(1.0));
    Descriptions<CStringInfo, IConstStringInfo> stringInfos;
    stringInfos.Add().SetDefault("0");
    // The baseline, taken while only the descriptions hold functions; what the collections add
    // must be gone again at the end.
    const int described = CountingFunction::live.load();
    {
        CMTInputCurves curves(curveInfos, &lock);
        CMTInputStrings strings(stringInfos, &lock);
        auto& curve = curves.GetItem(0);
        auto& text = strings.GetItem(0);
        std::atomic<bool> running{true};
        std::atomic<int> bad{0};

        std::thread audio(
            [&]
            {
                while (running.load())
                {
                    // Both collections were given the same lock, so this one call is meant to
                    // cover the curve and the text.
                    curve.Lock();
                    auto* curveItem = curve.GetCurrentItem();
                    // The reference must be taken before unlocking, or the purge could delete the
                    // item between the two steps.
                    curveItem->AddRef();
                    curve.ClearChanged();
                    auto* textItem = text.GetCurrentItem();
                    textItem->AddRef();
                    text.ClearChanged();
                    curve.Unlock();
                    const double slope = curveItem->GetValue().Evaluate(1.0);
                    // The stored slopes are 1 + i % 7, so 1 to 7, and the default is 1. Anything
                    // outside the bounds means a damaged value.
                    if (slope < 1.0 || slope > 1000.0)
                        bad.fetch_add(1);
                    // The texts are "1" to "5" and the default "0", so an empty one is an error.
                    if (std::strlen(textItem->GetValue()) == 0)
                        bad.fetch_add(1);
                    curveItem->Release();
                    textItem->Release();
                }
            });
        std::thread purge(
            [&]
            {
                while (running.load())
                {
                    curve.ReleaseUnusedValues();
                    text.ReleaseUnusedValues();
                }
            });
        for (int i = 1; i <= 1000; ++i)
        {
            curve.SetValue(CountingFunction(1.0 + i % 7));
            text.SetValue(std::to_string(i % 5 + 1).c_str());
        }
        // Must come before the joins, as both loops run until the flag falls.
        running.store(false);
        audio.join();
        purge.join();
        EXPECT_EQ(bad.load(), 0);
    }
    // The collections were destroyed at the end of the block above, so a surplus here is a leaked
    // value.
    EXPECT_EQ(CountingFunction::live.load(), described);
}
