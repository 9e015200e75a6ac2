/*
 * Checks a parameter whose value is a curve evaluated at the value of another parameter, worked
 * out when it is read. Changes to the curve or to x make it fire, its description follows the
 * curve's y axis, and gestures on the two sources merge into one. The rig wires a curve and an x
 * to it and logs its events; the tests then change, detach or destroy parts and check the values,
 * the log and the listeners left on the sources.
 */
#include "datamodel/objects/CCaptureCurveValueParam.h"

#include "DataModelTestSupport.h"
#include "SourceListenerChecks.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using DataModelTests::CountingFunction;
using DataModelTests::EventLog;
using Morvo::DataModel::Objects::CCaptureCurve;
using Morvo::DataModel::Objects::CCaptureCurveValueParam;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CParamInfo;
using Entries = std::vector<std::string>;

namespace CurveValueParamTests
{

// A line whose evaluations are counted.
class EvaluationCounter : public CountingFunction
{
public:
    using CountingFunction::CountingFunction;
    double Evaluate(double x) const override
    {
        ++evaluations;
        return CountingFunction::Evaluate(x);
    }
    // The curve stores a clone, so without this override it would hold a plain CountingFunction
    // and nothing would be counted.
    IFunction* Clone() const override { return new EvaluationCounter(*this); }
    // Shared by originals and clones and not reset between tests, so a test sets it to 0 before it
    // counts.
    static inline int evaluations = 0;
};

// y = 2x with x at 3 over 0..10; the curve's y axis is "Level" in "dB" over
// -1..5 with the default 0.5. The log has the object's three events.
struct CurveRig
{
    CurveRig()
    {
        curve.SetValue(EvaluationCounter(2.0));
        curve.GetCurveInfo().SetYParamInfo(CParamInfo(2, -1.0, 5.0, 0.5, "Level", "dB"));
        // The range must be widened first: a new parameter spans 0..0 and would clamp the 3 to 0.
        x.GetParamInfo().SetMax(10.0);
        x.SetValue(3.0);
        param = std::make_unique<CCaptureCurveValueParam>(&curve, &x);
        log.Watch(param->GetValueChangedEvent(), "changed");
        log.Watch(param->GetBeginCaptureEvent(), "begun");
        log.Watch(param->GetEndCaptureEvent(), "ended");
    }

    CCaptureCurve curve;
    CCaptureParam x;
    // Declared after curve and x so that it is destroyed before the sources it listens to.
    std::unique_ptr<CCaptureCurveValueParam> param;
    EventLog log;
};

TEST(CCaptureCurveValueParamTest, ReadsTheCurveAtXAtEveryReadAndFiresWithoutEvaluating)
{
    CurveRig rig;
    // 2 * 3 = 6 lies above the y axis maximum of 5: the description does not clamp the value.
    EXPECT_EQ(rig.param->GetValue(), 6.0);
    EvaluationCounter::evaluations = 0;
    rig.x.SetValue(4.0);
    EXPECT_EQ(rig.log.entries, Entries{"changed"});
    EXPECT_EQ(EvaluationCounter::evaluations, 0);
    EXPECT_EQ(rig.param->GetValue(), 8.0);
    EXPECT_EQ(rig.param->GetValue(), 8.0);
    EXPECT_EQ(EvaluationCounter::evaluations, 2);

    rig.curve.SetValue(CountingFunction(3.0));
    EXPECT_EQ(rig.log.entries, (Entries{"changed", "changed"}));
    EXPECT_EQ(rig.param->GetValue(), 12.0);
}

TEST(CCaptureCurveValueParamTest, TheDescriptionIsTheCurvesYAxisAndFollowsIt)
{
    CurveRig rig;
    const auto& info = rig.param->GetInfo();
    EXPECT_STREQ(info.GetName(), "Level");
    EXPECT_STREQ(info.GetUnit(), "dB");
    EXPECT_EQ(info.GetMin(), -1.0);
    EXPECT_EQ(info.GetMax(), 5.0);
    EXPECT_EQ(info.GetDefault(), 0.5);
    rig.curve.GetCurveInfo().SetYParamInfo(CParamInfo(2, 0.0, 9.0, 0.25, "Out", "%"));
    // info was taken before the change, so the description is updated in place and references to
    // it stay usable.
    EXPECT_STREQ(info.GetName(), "Out");
    EXPECT_EQ(info.GetMax(), 9.0);
    EXPECT_EQ(info.GetDefault(), 0.25);
}

TEST(CCaptureCurveValueParamTest, AMissingSourceReadsTheDefault)
{
    CurveRig rig;
    rig.param->SetParam(nullptr);
    // Without x there is no point to evaluate at, so the y axis default of the curve still
    // attached is returned.
    EXPECT_EQ(rig.param->GetValue(), 0.5);
    rig.param->SetParam(&rig.x);
    EXPECT_EQ(rig.param->GetValue(), 6.0);

    CCaptureCurveValueParam empty(nullptr, nullptr);
    // With no curve there is no y axis to take a default from, and the value is 0; adding x alone
    // does not change that.
    EXPECT_EQ(empty.GetValue(), 0.0);
    empty.SetParam(&rig.x);
    EXPECT_EQ(empty.GetValue(), 0.0);
    empty.Disconnect();
}

TEST(CCaptureCurveValueParamTest, DisconnectLeavesEverySource)
{
    CurveRig rig;
    rig.param->Disconnect();
    // The description last taken from the curve is kept, so its default 0.5 is still what a read
    // gives.
    EXPECT_EQ(rig.param->GetValue(), 0.5);
    rig.x.SetValue(1.0);
    rig.curve.SetValue(CountingFunction(5.0));
    rig.curve.GetCurveInfo().SetYParamInfo(CParamInfo(2, 0.0, 1.0, 0.0, "Later"));
    EXPECT_TRUE(rig.log.entries.empty());
    EXPECT_STREQ(rig.param->GetInfo().GetName(), "Level");
    EXPECT_FALSE(DataModelTests::EventsListened(rig.x));
    EXPECT_FALSE(DataModelTests::EventsListened(rig.curve));
    EXPECT_FALSE(DataModelTests::Listened(rig.curve.GetInfo().GetEventProvider()));
}

TEST(CCaptureCurveValueParamTest, OverlappingGesturesGiveOneBeginAndOneEnd)
{
    CurveRig rig;
    rig.x.BeginCapture();
    rig.curve.BeginCapture();
    EXPECT_EQ(rig.log.entries, Entries{"begun"});
    rig.x.EndCapture();
    EXPECT_TRUE(rig.param->IsCapturing());
    rig.curve.EndCapture();
    EXPECT_EQ(rig.log.entries, (Entries{"begun", "ended"}));
    EXPECT_FALSE(rig.param->IsCapturing());
}

// A source let go mid-gesture never ends it here: letting go ends its part.
TEST(CCaptureCurveValueParamTest, DetachingACapturingSourceEndsItsPartOfTheGesture)
{
    CurveRig rig;
    CCaptureParam other;
    rig.x.BeginCapture();
    rig.curve.BeginCapture();
    // x is still capturing, so dropping the curve does not end the gesture; replacing x, the last
    // source in it, does.
    rig.param->SetCurve(nullptr);
    EXPECT_TRUE(rig.param->IsCapturing());
    rig.param->SetParam(&other);
    EXPECT_FALSE(rig.param->IsCapturing());
    EXPECT_EQ(rig.log.entries, (Entries{"begun", "ended"}));
    // The parameter no longer listens to x, so this end is not heard, while other starts a new
    // gesture.
    rig.x.EndCapture();
    other.BeginCapture();
    EXPECT_EQ(rig.log.entries, (Entries{"begun", "ended", "begun"}));
    // other was declared after rig and is destroyed first, so the parameter must let go of it
    // here.
    rig.param->Disconnect();
}

// Gone, whether disconnected first or not, it leaves no listener; the
// destructor fires nothing, even mid-gesture.
TEST(CCaptureCurveValueParamTest, DestructionLeavesNoListener)
{
    for (bool disconnectFirst : {false, true})
    {
        CCaptureCurve curve;
        CCaptureParam x;
        EventLog log;
        auto param = std::make_unique<CCaptureCurveValueParam>(&curve, &x);
        log.Watch(param->GetEndCaptureEvent(), "ended");
        x.BeginCapture();
        if (disconnectFirst)
            param->Disconnect();
        param.reset();
        log.Forget();
        // On the pass that disconnects, letting go of the capturing x has already fired "ended";
        // the other pass logs nothing.
        EXPECT_EQ(log.entries, disconnectFirst ? Entries{"ended"} : Entries{});
        EXPECT_FALSE(DataModelTests::EventsListened(x)) << disconnectFirst;
        EXPECT_FALSE(DataModelTests::EventsListened(curve)) << disconnectFirst;
        EXPECT_FALSE(DataModelTests::Listened(curve.GetInfo().GetEventProvider())) << disconnectFirst;
        x.EndCapture();
    }
}

} // namespace CurveValueParamTests
