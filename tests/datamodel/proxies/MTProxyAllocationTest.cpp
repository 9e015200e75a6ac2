#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/proxies/MTProxies.h"

#include "MTProxyTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

// A parameter's changes may come from the audio thread: the source side's
// posts, like the deliveries, must not allocate. One invoker stands for
// both threads here; its Send runs at once.
TEST(MTProxyAllocationTest, ParameterPostsAndDeliveriesAllocateNothing)
{
    Morvo::DataModel::Objects::CCaptureParam param;
    param.GetParamInfo().SetMax(1000.0);
    MTProxyTests::QueueInvoker invoker;
    Morvo::DataModel::CConstCaptureParamMTProxy proxy(&param, &invoker, &invoker);
    MTProxyTests::Counter changed, begun, ended;
    proxy.GetValueChangedEvent()->AddListener(changed);
    proxy.GetBeginCaptureEvent()->AddListener(begun);
    proxy.GetEndCaptureEvent()->AddListener(ended);

    const long before = TestSupport::AllocationCount();
    for (int i = 1; i <= 100; ++i)
    {
        param.BeginCapture();
        param.SetValue(i);
        param.SetValue(i + 0.5);
        invoker.Pump();
        param.EndCapture();
        invoker.Pump();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(changed.count, 100);
    EXPECT_EQ(begun.count, 100);
    EXPECT_EQ(ended.count, 100);

    proxy.GetValueChangedEvent()->RemoveListener(&changed);
    proxy.GetBeginCaptureEvent()->RemoveListener(&begun);
    proxy.GetEndCaptureEvent()->RemoveListener(&ended);
}
