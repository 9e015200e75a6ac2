/*
 * Checks how the curve, surface and custom property proxies carry a value from a source, changed
 * on its loop thread, to a reader on the test thread. Changes made inside `source.Run` are
 * finished when it returns, and the proxy's posts then wait in `destination` until `Pump`, so a
 * test can look at the state between the two. Counted values show how many clones are alive at
 * such a point. The proxies live in inner blocks, so they are gone before the source gets its last
 * values.
 */
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/proxies/MTProxies.h"

#include "DataModelTestSupport.h"
#include "MTProxyTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Objects = Morvo::DataModel::Objects;
using DataModelTests::CountingBinaryFunction;
using DataModelTests::CountingFunction;
using DataModelTests::CountingValue;
using DataModelTests::EventLog;
using Morvo::DataModel::CCaptureCurveMTProxy;
using Morvo::DataModel::CCaptureCustomPropertyMTProxy;
using Morvo::DataModel::CCaptureSurfaceMTProxy;
using Morvo::DataModel::CConstCaptureCurveMTProxy;

namespace
{

class ObjectMTProxyTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are destroyed, so a count above zero here means that some
    // clone was never deleted.
    void TearDown() override
    {
        EXPECT_EQ(CountingFunction::live, 0);
        EXPECT_EQ(CountingBinaryFunction::live, 0);
        EXPECT_EQ(CountingValue::live, 0);
    }

    MTProxyTests::SourceThread source;
    MTProxyTests::QueueInvoker destination;
};

} // namespace

TEST_F(ObjectMTProxyTest, ChangesBeforeDeliveryReplaceTheWaitingCloneAndPostOnce)
{
    Objects::CCaptureCurve curve;
    {
        CConstCaptureCurveMTProxy proxy(&curve, &destination, &source.loop);
        EventLog log;
        log.Watch(proxy.GetValueChangedEvent(), "changed");

        source.Run(
            [&]
            {
                for (double slope : {1.0, 2.0, 3.0})
                    curve.SetValue(CountingFunction(slope));
            });
        // The source's own and the one waiting.
        EXPECT_EQ(CountingFunction::live, 2);
        // The second and third change find a post already waiting and swap only the clone, so the
        // single delivery carries slope 3.
        EXPECT_EQ(destination.Queued(), 1u);
        destination.Pump();
        EXPECT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(proxy.GetValue().Evaluate(1.0), 3.0);

        // Equal or not, every delivered clone fires.
        source.Run([&] { curve.SetValue(CountingFunction(3.0)); });
        destination.Pump();
        EXPECT_EQ(log.entries.size(), 2u);
    }
    // With the proxy gone, a change leaves no clone waiting for delivery, and the curve's own is
    // the one left.
    source.Run([&] { curve.SetValue(CountingFunction(0.0)); });
    EXPECT_EQ(CountingFunction::live, 1);
    source.Run([&] { curve.SetValue(Morvo::Math::CConstantFunction(0.0)); });
}

TEST_F(ObjectMTProxyTest, SetValueFiresOnlyWhenTheSourcesChangeComesBack)
{
    Objects::CCaptureSurface surface;
    {
        CCaptureSurfaceMTProxy proxy(&surface, &destination, &source.loop);
        EventLog log;
        log.Watch(proxy.GetValueChangedEvent(), "changed");

        proxy.SetValue(CountingBinaryFunction(2.0));
        // The write raises no event by itself. The reader already gets the new function, but
        // listeners hear of it when the source's change comes back through the queue.
        EXPECT_TRUE(log.entries.empty());
        EXPECT_EQ(proxy.GetValue().Evaluate(1.0, 1.0), 3.0);
        destination.Pump();
        EXPECT_EQ(log.entries.size(), 1u);

        // Its own value passed back is cloned before it goes.
        proxy.SetValue(proxy.GetValue());
        destination.Pump();
        EXPECT_EQ(proxy.GetValue().Evaluate(1.0, 1.0), 3.0);
        EXPECT_EQ(log.entries.size(), 2u);
    }
    source.Run([&] { surface.SetValue(Morvo::Math::CConstantBinaryFunction(0.0)); });
}

TEST_F(ObjectMTProxyTest, DisabledUpdatesKeepOneCloneWaitingUntilAnUpdateRunsEnabled)
{
    Objects::CCaptureCustomProperty property;
    {
        CCaptureCustomPropertyMTProxy proxy(&property, &destination, &source.loop);
        EventLog log;
        log.Watch(proxy.GetValueChangedEvent(), "changed");

        proxy.EnableUpdates(false);
        source.Run([&] { property.SetValue(CountingValue(1)); });
        destination.Pump();
        // The pump ran the first post without delivering, so the clone of 1 still waits. This
        // change replaces it with 2 and posts nothing more.
        source.Run([&] { property.SetValue(CountingValue(2)); });
        EXPECT_EQ(destination.Queued(), 0u);
        EXPECT_TRUE(log.entries.empty());

        proxy.EnableUpdates(true);
        EXPECT_TRUE(log.entries.empty());
        // Enabling alone delivers nothing; this call hands over the waiting clone.
        proxy.UpdateValue();
        EXPECT_EQ(log.entries.size(), 1u);
        EXPECT_TRUE(proxy.GetValue().Equals(CountingValue(2)));
    }
    source.Run([&] { property.SetValue(Objects::CEmptyDynamicPropertyValue()); });
}
