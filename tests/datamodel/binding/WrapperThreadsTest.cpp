#include "datamodel/binding/TCaptureValueWrapper.h"

#include "core/events/TValue.h"
#include "core/threads/CMTEventProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Morvo::DataModel;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::IConstParamInfo;
using Morvo::System::CMTEventProvider;

namespace
{
struct Counter : Morvo::Core::ICommand
{
    std::atomic<int> count{0};
    void Execute() override { ++count; }
};
} // namespace

// The source fires on one thread (as the audio and MIDI threads fire the
// controller settings) while listeners of the wrapper come and go on another
// (the editor): the wrapper's own events must take the same care as the
// source's.
TEST(WrapperThreadsTest, AThreadSafeWrapperTakesListenersWhileItsSourceFires)
{
    using Setting = Morvo::Core::TValue<double, CMTEventProvider>;
    Setting setting(0.0);
    TConstCaptureValueWrapper<Setting, IConstParamInfo, CParamInfo, double, CMTEventProvider> wrapper(
        &setting, &Setting::GetValue, setting.GetValueChangedEvent(), nullptr, nullptr);
    Counter steady, transient;
    wrapper.GetValueChangedEvent()->AddListener(steady);

    const int kChanges = 2000;
    std::atomic<bool> done{false};
    std::thread editor(
        [&]
        {
            while (!done)
            {
                wrapper.GetValueChangedEvent()->AddListener(transient);
                wrapper.GetValueChangedEvent()->RemoveListener(&transient);
            }
        });
    for (int i = 1; i <= kChanges; ++i)
        setting.SetValue(i);
    done = true;
    editor.join();

    EXPECT_EQ(steady.count, kChanges);
    EXPECT_EQ(wrapper.GetValue(), kChanges);
    wrapper.GetValueChangedEvent()->RemoveListener(&steady);
}
