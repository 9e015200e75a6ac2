/*
 * Checks a parameter whose value is a surface evaluated at two other parameters and whose
 * description is the surface's z axis. SurfaceRig wires one up and logs its events; the tests then
 * change, capture or detach its inputs and read back the value, the log and the listeners left on
 * the sources. With an input missing, the value is the z axis default. Detaching also has to end a
 * capture that an input had opened.
 */
#include "datamodel/objects/CCaptureSurfaceValueParam.h"

#include "DataModelTestSupport.h"
#include "SourceListenerChecks.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using DataModelTests::CountingBinaryFunction;
using DataModelTests::EventLog;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CCaptureSurface;
using Morvo::DataModel::Objects::CCaptureSurfaceValueParam;
using Morvo::DataModel::Objects::CParamInfo;
using Entries = std::vector<std::string>;

namespace SurfaceValueParamTests
{

// 10x + y with x at 1 and y at 2 over 0..10; the surface's z axis is "Gain"
// over 0..20 with the default 4.
struct SurfaceRig
{
    SurfaceRig()
    {
        surface.SetValue(CountingBinaryFunction(10.0));
        surface.GetSurfaceInfo().SetZParamInfo(CParamInfo(2, 0.0, 20.0, 4.0, "Gain"));
        // The loop variable hides the member param, which is still null at this point.
        for (CCaptureParam* param : {&x, &y})
            param->GetParamInfo().SetMax(10.0);
        x.SetValue(1.0);
        y.SetValue(2.0);
        // Created and watched after the inputs are set, so the setup leaves no entries in the log.
        param = std::make_unique<CCaptureSurfaceValueParam>(&surface, &x, &y);
        log.Watch(param->GetValueChangedEvent(), "changed");
        log.Watch(param->GetBeginCaptureEvent(), "begun");
        log.Watch(param->GetEndCaptureEvent(), "ended");
    }

    // Members are destroyed in reverse order: the log first, then param, while the surface, x and
    // y it was given still exist.
    CCaptureSurface surface;
    CCaptureParam x, y;
    std::unique_ptr<CCaptureSurfaceValueParam> param;
    EventLog log;
};

TEST(CCaptureSurfaceValueParamTest, ReadsTheSurfaceAtXAndYWithTheZAxisAsDescription)
{
    SurfaceRig rig;
    EXPECT_EQ(rig.param->GetValue(), 12.0);
    EXPECT_STREQ(rig.param->GetInfo().GetName(), "Gain");
    EXPECT_EQ(rig.param->GetInfo().GetMax(), 20.0);
    rig.y.SetValue(5.0);
    rig.surface.SetValue(CountingBinaryFunction(100.0));
    EXPECT_EQ(rig.log.entries, (Entries{"changed", "changed"}));
    EXPECT_EQ(rig.param->GetValue(), 105.0);
    rig.surface.GetSurfaceInfo().SetZParamInfo(CParamInfo(2, 0.0, 1.0, 0.75, "Mix"));
    EXPECT_STREQ(rig.param->GetInfo().GetName(), "Mix");

    rig.param->SetYParam(nullptr);
    EXPECT_EQ(rig.param->GetValue(), 0.75);
}

TEST(CCaptureSurfaceValueParamTest, DisconnectLeavesSurfaceXAndY)
{
    SurfaceRig rig;
    // Left open on purpose: Disconnect has to log "ended" although y itself is still capturing.
    rig.y.BeginCapture();
    rig.param->Disconnect();
    EXPECT_EQ(rig.log.entries, (Entries{"begun", "ended"}));
    EXPECT_EQ(rig.param->GetValue(), 4.0);
    for (CCaptureParam* param : {&rig.x, &rig.y})
        EXPECT_FALSE(DataModelTests::EventsListened(*param));
    EXPECT_FALSE(DataModelTests::EventsListened(rig.surface));
    EXPECT_FALSE(DataModelTests::Listened(rig.surface.GetInfo().GetEventProvider()));
    rig.y.EndCapture();
}

// One parameter as x and y: letting go of it as x keeps it as y.
TEST(CCaptureSurfaceValueParamTest, OneParameterMayBeXAndY)
{
    SurfaceRig rig;
    rig.param->SetXParam(&rig.y);
    // Both axes read y at 2, so 10 * 2 + 2 = 22.
    EXPECT_EQ(rig.param->GetValue(), 22.0);
    rig.param->SetXParam(nullptr);
    rig.log.entries.clear();
    rig.y.SetValue(3.0);
    rig.y.BeginCapture();
    EXPECT_EQ(rig.log.entries, (Entries{"changed", "begun"}));
    // The capture begun on y is still open, so detaching y has to close it.
    rig.param->SetYParam(nullptr);
    EXPECT_FALSE(DataModelTests::EventsListened(rig.y));
    EXPECT_EQ(rig.log.entries.back(), "ended");
}

} // namespace SurfaceValueParamTests
