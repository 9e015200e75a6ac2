#include "core/threads/CPublishLock.h"
#include "datamodel/proxies/TConstCaptureObjectTimerProxy.h"
#include "math/functions/CConstantFunction.h"
#include "plugin/capture/CaptureObjectFactoryCollections.h"

#include "capture/CaptureTestSupport.h"
#include "datamodel/objects/ProxyTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using PluginTests::Descriptions;
using PluginTests::OutputValues;

namespace
{
struct ProxyEventCounter : Morvo::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};

// What the plug-in does when an output changed: mark it, then announce it,
// with gestures around.
template <class Output>
void PublishWithGesture(Output& output)
{
    output.BeginCapture();
    output.SetChanged(true);
    output.NotifyValueChanged();
    output.EndCapture();
}
} // namespace

// The outputs' events fire at every output refresh, so the proxies' handlers
// must not allocate; nor may a tick that nobody reads after.
TEST(TimerProxyAllocationTest, OutputReportsAndTicksAllocateNothing)
{
    Morvo::System::CPublishLock lock;
    Descriptions<CStringInfo, IConstStringInfo> stringInfos;
    stringInfos.Add();
    OutputValues<const char*, const char*> texts;
    texts.objects.push_back("warm");
    CMTOutputStrings strings(stringInfos, texts, &lock);
    Descriptions<CCurveInfo, IConstCurveInfo> curveInfos;
    curveInfos.Add();
    OutputValues<const Morvo::Math::IFunction&, Morvo::Math::CConstantFunction>
        curves;
    curves.objects.emplace_back(0.5);
    CMTOutputCurves curveOutputs(curveInfos, curves, &lock);

    DataModelTests::FakeTimerProvider timers;
    Morvo::DataModel::CConstCaptureStringTimerProxy textProxy(
        &strings.GetItem(0), &timers);
    Morvo::DataModel::CConstCaptureCurveTimerProxy curveProxy(
        &curveOutputs.GetItem(0), &timers);
    ProxyEventCounter changed;
    textProxy.GetValueChangedEvent()->AddListener(changed);
    curveProxy.GetValueChangedEvent()->AddListener(changed);

    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 100; ++i)
    {
        PublishWithGesture(strings.GetItem(0));
        PublishWithGesture(curveOutputs.GetItem(0));
        // Straight to the ticks: the fake provider's own tick copies its map.
        textProxy.OnTimer();
        curveProxy.OnTimer();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(changed.count, 200);

    textProxy.GetValueChangedEvent()->RemoveListener(&changed);
    curveProxy.GetValueChangedEvent()->RemoveListener(&changed);
}
