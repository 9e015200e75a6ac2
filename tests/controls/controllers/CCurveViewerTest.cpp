/*
 * Checks the viewers that turn axis positions into a result position through a bound curve or
 * surface. A position becomes a parameter value by the input axis's range, passes through the
 * function, and returns as a position on the output axis. The log then shows how changes to the
 * function, an axis configuration, the orientation or the binding sort into mapping, zoom and
 * changed events. After Connect, the old source must no longer reach the viewer.
 */
#include "controls/controllers/CCurveViewer.h"
#include "controls/controllers/CSurfaceViewer.h"

#include "ControlsTestSupport.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantFunction.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Controls;
using namespace Morvo::DataModel::Objects;
using ControlsTests::EventLog;
using ControlsTests::Events;

namespace
{
// An identity curve over x and y from -24 to 24, watched on all of the
// viewer's events.
class CurveViewerTest : public ::testing::Test
{
protected:
    CurveViewerTest()
    {
        // Members are constructed before this body runs, so the viewer is already bound when the
        // ranges change. Watching starts afterwards, which keeps the setup out of the log.
        curve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, -24, 24));
        curve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, -24, 24));
        log.Watch(viewer.GetMappingChangedEvent(), "mapping");
        log.Watch(viewer.GetZoomChangedEvent(), "zoom");
        log.Watch(viewer.GetChangedEvent(), "changed");
    }

    CCaptureCurve curve;
    CCaptureCurve other; // outlives the viewer bound to it
    CCurveViewer viewer{curve};
    EventLog log;
};
} // namespace

TEST_F(CurveViewerTest, MapsXPositionsToYPositionsThroughTheCurve)
{
    // Position 0.25 is x = -12, the identity gives y = -12, and that is 0.25 of -24 to 24 again.
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(0.25, true), 0.25);
    // Three positions are 0, 0.5 and 1, so 0.3 snaps to 0.5 before the curve is applied.
    viewer.GetXConfig()->SetPositionsCount(3);
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(0.3, true), 0.5)
        << "x is quantised like a control position";
    viewer.ResetPositionsCounts();
    EXPECT_EQ(viewer.GetXConfig()->GetPositionsCount(), -1);
    const CCurveViewer& constViewer = viewer;
    EXPECT_EQ(constViewer.GetYConfig(), viewer.GetYConfig());
}

TEST_F(CurveViewerTest, SortsChangesIntoItsEvents)
{
    curve.SetValue(Morvo::Math::CConstantFunction(3.0));
    EXPECT_EQ(log.entries, Events{"changed"})
        << "a new function keeps the mapping";

    log.entries.clear();
    // Reversal is reached through a second interface of the axis configuration; the assertion
    // stops the test before a null pointer could be used.
    auto* reverse =
        dynamic_cast<Morvo::DataModel::IReverse*>(viewer.GetYConfig());
    ASSERT_NE(reverse, nullptr);
    reverse->SetReversed(true);
    EXPECT_EQ(log.entries, (Events{"mapping", "changed"}));

    log.entries.clear();
    viewer.GetXConfig()->SetZoom(2);
    EXPECT_EQ(log.entries, (Events{"zoom", "mapping", "changed"}));

    log.entries.clear();
    // The viewer starts out not vertical, so this call changes nothing and stays silent.
    viewer.SetVertical(false);
    EXPECT_EQ(log.entries, Events{});
    viewer.SetVertical(true);
    EXPECT_TRUE(viewer.IsVertical());
    EXPECT_EQ(log.entries, (Events{"mapping", "changed"}));

    log.entries.clear();
    curve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, 0, 48));
    EXPECT_EQ(log.entries, (Events{"mapping", "changed"}))
        << "an axis description changed";
}

TEST_F(CurveViewerTest, RelaysTheCurvesGesture)
{
    log.Watch(viewer.GetBeginCaptureEvent(), "begin");
    log.Watch(viewer.GetEndCaptureEvent(), "end");
    curve.BeginCapture();
    EXPECT_TRUE(viewer.IsCapturing());
    curve.EndCapture();
    EXPECT_EQ(log.entries, (Events{"begin", "end"}));
}

TEST_F(CurveViewerTest, ConnectMovesToTheNewCurve)
{
    other.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 0, 1));
    other.GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, 0, 10));
    log.Watch(viewer.GetBeginCaptureEvent(), "begin");
    viewer.Connect(other);
    // One mapping and changed pair comes from each of the two axes being rebound, then a closing
    // changed event for the curve itself.
    EXPECT_EQ(log.entries,
              (Events{"mapping", "changed", "mapping", "changed", "changed"}));
    EXPECT_EQ(viewer.GetCurve(), &other);
    // Position 0.5 is x = 0.5 on 0 to 1; the identity keeps y = 0.5, which is 0.05 of 0 to 10.
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(0.5, false), 0.05);

    log.entries.clear();
    // The function, the gesture and an axis description are each touched on the old curve, since a
    // binding left behind on one of them would show up here.
    curve.SetValue(Morvo::Math::CConstantFunction(3.0));
    curve.BeginCapture();
    curve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 0, 2));
    EXPECT_EQ(log.entries, Events{});
    curve.EndCapture();
    other.SetValue(Morvo::Math::CConstantFunction(3.0));
    EXPECT_EQ(log.entries, Events{"changed"});
}

TEST(SurfaceViewerTest, MapsPositionsThroughTheSurfaceAndRebinds)
{
    // The default surface is the average (x + y) / 2.
    CCaptureSurface surface;
    surface.GetSurfaceInfo().SetXParamInfo(CParamInfo(kParamReal, -1, 1));
    surface.GetSurfaceInfo().SetYParamInfo(CParamInfo(kParamReal, -1, 1));
    surface.GetSurfaceInfo().SetZParamInfo(CParamInfo(kParamReal, -1, 1));
    CCaptureSurface other;
    CSurfaceViewer viewer(surface);
    // x = 1 and y = -1 average to 0, the middle of the z range.
    EXPECT_DOUBLE_EQ(viewer.GetZPosition(1.0, 0.0, true), 0.5);
    EXPECT_DOUBLE_EQ(viewer.GetZPosition(1.0, 1.0, true), 1.0);

    EventLog log;
    log.Watch(viewer.GetMappingChangedEvent(), "mapping");
    log.Watch(viewer.GetZoomChangedEvent(), "zoom");
    log.Watch(viewer.GetChangedEvent(), "changed");
    viewer.GetZConfig()->SetZoom(2);
    EXPECT_EQ(log.entries, (Events{"zoom", "mapping", "changed"}));

    log.entries.clear();
    // Three axes are rebound here, hence three pairs.
    viewer.Connect(other);
    EXPECT_EQ(log.entries, (Events{"mapping", "changed", "mapping", "changed",
                                   "mapping", "changed"}))
        << "no closing changed event, unlike the curve viewer";
    EXPECT_EQ(viewer.GetSurface(), &other);
    log.entries.clear();
    surface.SetValue(Morvo::Math::CConstantBinaryFunction(1.0));
    EXPECT_EQ(log.entries, Events{});
    other.SetValue(Morvo::Math::CConstantBinaryFunction(1.0));
    EXPECT_EQ(log.entries, Events{"changed"});
    viewer.GetXConfig()->SetPositionsCount(4);
    viewer.ResetPositionsCounts();
    EXPECT_EQ(viewer.GetXConfig()->GetPositionsCount(), -1);
}
