/*
 * Tests what becomes of proxies between two threads when one side goes away. The sources belong to
 * a source thread with its own loop, while the test thread plays the destination and delivers
 * queued notifications by calling Pump. A proxy connects to its source and sends its setters
 * through the source's loop, and the source's events come back through the destination's queue.
 * The tests destroy proxies with commands still queued, stop the loop before or after the
 * connection, and finally let both threads work at once.
 */
#include "core/strings/CCharString.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/proxies/MTProxies.h"

#include "DataModelTestSupport.h"
#include "MTProxyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace Objects = Morvo::DataModel::Objects;
using DataModelTests::CountingFunction;
using Morvo::DataModel::CCaptureCurveMTProxy;
using Morvo::DataModel::CCaptureCustomPropertyMTProxy;
using Morvo::DataModel::CCaptureParamMTProxy;
using Morvo::DataModel::CCaptureStringMTProxy;
using Morvo::DataModel::CCaptureSurfaceMTProxy;
using Morvo::DataModel::CConstCaptureCurveMTProxy;
using Morvo::DataModel::CConstCaptureParamMTProxy;
using Morvo::DataModel::CConstCaptureStringMTProxy;

namespace
{

class MTProxyLifetimeTest : public ::testing::Test
{
protected:
    MTProxyTests::SourceThread source;
    MTProxyTests::QueueInvoker destination;
};

// Casts to the concrete provider, because the event interface is not used to ask for listeners.
bool HasListeners(Morvo::Core::IEventProvider* event)
{
    return dynamic_cast<Morvo::Core::CEventProvider*>(event)->HasListeners();
}

} // namespace

TEST_F(MTProxyLifetimeTest, CommandsQueuedAtTearDownRunNothing)
{
    Objects::CCaptureParam param;
    param.GetParamInfo().SetMax(10.0);
    Objects::CCaptureCurve curve;
    auto paramProxy = std::make_unique<CConstCaptureParamMTProxy>(&param, &destination, &source.loop);
    auto curveProxy = std::make_unique<CConstCaptureCurveMTProxy>(&curve, &destination, &source.loop);
    source.Run(
        [&]
        {
            param.SetValue(5.0);
            param.BeginCapture();
            curve.SetValue(CountingFunction(2.0));
            curve.BeginCapture();
        });
    // Two commands from each source, one for the value and one for the begin. The count can be
    // read here only because the lambda has finished by then.
    ASSERT_EQ(destination.Queued(), 4u);

    paramProxy.reset();
    curveProxy.reset();
    // The one instance left is the curve's own value, so neither the destroyed proxy nor its
    // queued commands still hold a copy.
    EXPECT_EQ(CountingFunction::live, 1);
    // The four commands are still taken from the queue and run, after their proxies are gone, so
    // they must not reach into them.
    EXPECT_EQ(destination.Pump(), 4);
    // The listeners are looked at on the source thread, where the sources are used and notified.
    source.Run(
        [&]
        {
            EXPECT_FALSE(HasListeners(param.GetValueChangedEvent()));
            EXPECT_FALSE(HasListeners(curve.GetEndCaptureEvent()));
            curve.SetValue(Morvo::Math::CConstantFunction(0.0));
        });
}

TEST_F(MTProxyLifetimeTest, AStoppedSourceThreadLeavesListenersThatDoNothingAndLeave)
{
    Objects::CCaptureParam param;
    param.GetParamInfo().SetMax(10.0);
    auto proxy = std::make_unique<CCaptureParamMTProxy>(&param, &destination, &source.loop);
    // Stopped after the connection was made, so the listeners are in place but nothing more can be
    // sent to the source's side.
    source.loop.Stop();

    // The source's thread is gone: the test thread stands in for it.
    param.SetValue(1.0);
    param.BeginCapture();
    ASSERT_EQ(destination.Queued(), 2u);
    // A setter has to travel through the source's loop, which is stopped, so the source stays at
    // 1.0.
    proxy->SetValue(3.0);
    EXPECT_EQ(param.GetValue(), 1.0);

    // The disconnection is refused; queued commands and later notifications
    // find the proxy gone, and each listener leaves at its first one.
    proxy.reset();
    EXPECT_EQ(destination.Pump(), 2);
    EXPECT_TRUE(HasListeners(param.GetValueChangedEvent()));
    param.SetValue(2.0);
    // A listener leaves only when its own event fires, so each of the three is fired once. The
    // capture is still open from above, which makes this end a real change.
    param.EndCapture();
    param.BeginCapture();
    EXPECT_EQ(destination.Queued(), 0u);
    EXPECT_FALSE(HasListeners(param.GetValueChangedEvent()));
    EXPECT_FALSE(HasListeners(param.GetBeginCaptureEvent()));
    EXPECT_FALSE(HasListeners(param.GetEndCaptureEvent()));
}

TEST_F(MTProxyLifetimeTest, ARefusedConnectionShowsTheEmptyValueAndIgnoresSetters)
{
    Objects::CCaptureParam param;
    param.GetParamInfo().SetMax(10.0);
    param.SetValue(4.0);
    Objects::CCaptureString text;
    text.SetValue("source");
    Objects::CCaptureCurve curve;
    Objects::CCaptureSurface surface;
    Objects::CCaptureCustomProperty property;
    // Stopped before the proxies are built, so they can neither connect nor fetch the source's
    // value.
    source.loop.Stop();

    CCaptureParamMTProxy paramProxy(&param, &destination, &source.loop);
    CCaptureStringMTProxy textProxy(&text, &destination, &source.loop);
    CCaptureCurveMTProxy curveProxy(&curve, &destination, &source.loop);
    CCaptureSurfaceMTProxy surfaceProxy(&surface, &destination, &source.loop);
    CCaptureCustomPropertyMTProxy propertyProxy(&property, &destination, &source.loop);
    // The source holds 4.0, but without a connection the proxy must not read it from this thread
    // and shows 0.0.
    EXPECT_EQ(paramProxy.GetValue(), 0.0);
    EXPECT_STREQ(textProxy.GetValue(), "");
    EXPECT_EQ(curveProxy.GetValue().Evaluate(7.0), 0.0);
    EXPECT_EQ(surfaceProxy.GetValue().Evaluate(7.0, 7.0), 0.0);
    EXPECT_STREQ(propertyProxy.GetValue().GetTypeId(), Objects::CEmptyDynamicPropertyValue::ClassId);
    // The description is the source's own object, not a copy, so it is there even without a
    // connection.
    EXPECT_EQ(&paramProxy.GetInfo(), &param.GetInfo());

    param.SetValue(5.0);
    text.SetValue("changed");
    EXPECT_EQ(destination.Queued(), 0u);
    paramProxy.SetValue(1.0);
    paramProxy.BeginCapture();
    textProxy.SetValue("set");
    // The refused setter must not change the proxy's own value either, or it would show something
    // the source never had.
    EXPECT_EQ(paramProxy.GetValue(), 0.0);
    EXPECT_FALSE(paramProxy.IsCapturing());
    EXPECT_STREQ(text.GetValue(), "changed");
    EXPECT_FALSE(param.IsCapturing());
}

// The source thread moves a parameter, a text, a curve and a capture state
// while the test thread delivers and reads; nothing is lost at the end.
TEST_F(MTProxyLifetimeTest, StressBetweenTwoThreadsEndsWithTheSourcesState)
{
    constexpr int kChanges = 10000;
    Objects::CCaptureParam param;
    // The range must reach the last value written, which is compared exactly at the end.
    param.GetParamInfo().SetMax(double(kChanges));
    Objects::CCaptureString text;
    Objects::CCaptureCurve curve;
    {
        // The inner block destroys the proxies while the source thread still runs and the sources
        // still exist, so they can disconnect.
        CConstCaptureParamMTProxy paramProxy(&param, &destination, &source.loop);
        CConstCaptureStringMTProxy textProxy(&text, &destination, &source.loop);
        CConstCaptureCurveMTProxy curveProxy(&curve, &destination, &source.loop);

        std::atomic<bool> done{false};
        source.loop.Post(new MTProxyTests::FunctionCommand(
                             [&]
                             {
                                 Morvo::Core::CCharString number;
                                 for (int i = 1; i <= kChanges; ++i)
                                 {
                                     param.SetValue(double(i));
                                     number.Format("%d", i);
                                     text.SetValue(number);
                                     curve.SetValue(Morvo::Math::CConstantFunction(double(i)));
                                     // Odd steps begin a capture and even ones end it. The last
                                     // step, 10000, is even, so the extra begin after the loop
                                     // leaves the capture open for the final check.
                                     if (i % 2)
                                         param.BeginCapture();
                                     else
                                         param.EndCapture();
                                 }
                                 param.BeginCapture();
                                 // Set last, after the final changes have been posted. The lambda
                                 // uses locals of the test by reference, and the loop below waits
                                 // for this flag before they go.
                                 done = true;
                             }),
                         true);
        // Collects what is read so that the reads have a use; the text adds its first character,
        // which is 0 while the text is empty.
        double sum = 0.0;
        while (!done)
        {
            destination.Pump();
            sum += paramProxy.GetValue() + curveProxy.GetValue().Evaluate(1.0);
            sum += paramProxy.IsCapturing() + double(*textProxy.GetValue());
        }
        // The source may post its last changes between the final Pump in the loop and the check of
        // the flag, so one more delivery is needed before comparing.
        destination.Pump();
        EXPECT_GE(sum, 0.0);
        EXPECT_EQ(paramProxy.GetValue(), double(kChanges));
        EXPECT_STREQ(textProxy.GetValue(), "10000");
        EXPECT_EQ(curveProxy.GetValue().Evaluate(1.0), double(kChanges));
        EXPECT_TRUE(paramProxy.IsCapturing());
    }
}
