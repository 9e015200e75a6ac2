/*
 * Checks a one-way link that writes a source parameter's value, mapped, into a target. The mapping
 * passes through the source range, a curve or a supplied function, an optional reversal and the
 * target range, and the target clamps what it receives. Most tests configure both parameters,
 * connect through the fixture and compare the target's value. The others follow when the link runs
 * again, who deletes a supplied function, and which events are fired.
 */
#include "datamodel/links/CCaptureParamLink.h"

#include "DataModelTestSupport.h"
#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using LinkTests::Configure;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CCaptureParamLink;
using Morvo::DataModel::Objects::EParamValueCurve;

namespace
{

// An enabled link from `source` into `target`, both configured by the test
// before Connect.
struct ParamLinkFixture
{
    // The destructor body runs before the members are destroyed, so the link is cut while both
    // parameters are still there.
    ~ParamLinkFixture() { link.Disconnect(); }
    void Connect(bool enable = true)
    {
        link.SetSource(&source);
        link.SetTarget(&target);
        // Enabling is what triggers the first run, so it comes last; with `enable` false the
        // target keeps its value.
        link.SetEnabled(enable);
    }

    CCaptureParam source, target;
    CCaptureParamLink link;
};

TEST(CCaptureParamLinkTest, MapsThroughRangesFunctionAndReversal)
{
    struct Case
    {
        const char* name;
        double sourceMin, sourceMax, targetMin, targetMax;
        bool normalized, reversed;
        EParamValueCurve curve;
        double source, expected;
    };
    // Some rows traced: 20 + 0.5 * 19980 = 10010; reversed, a quarter becomes 0.75, so 20 + 14985
    // = 15005. For the square, 1 in 0..2 is 0.5, squared 0.25, so 100 + 0.25 * 400 = 200. Without
    // normalizing, the reversal uses the target's range: 10 - 3 = 7. The source range 5..5 has no
    // width to divide by, so the difference 5 - 5 = 0 is used as it is.
    const Case cases[] = {
        {"normalized linear", 0, 1, 20, 20000, true, false, Morvo::DataModel::Objects::kLinear, 0.5, 10010},
        {"normalized reversed middle", 0, 1, 20, 20000, true, true, Morvo::DataModel::Objects::kLinear, 0.5, 10010},
        {"normalized reversed quarter", 0, 1, 20, 20000, true, true, Morvo::DataModel::Objects::kLinear, 0.25,
         15005},
        {"raw value clamped by the target", 0, 1, 20, 20000, false, false, Morvo::DataModel::Objects::kLinear,
         0.5, 20},
        {"raw reversed mirrors in the target", 0, 10, 0, 10, false, true, Morvo::DataModel::Objects::kLinear, 3,
         7},
        {"square: half gives a quarter", 0, 2, 100, 500, true, false, Morvo::DataModel::Objects::kSquare, 1, 200},
        {"empty source range: plain difference", 5, 5, 0, 10, true, false, Morvo::DataModel::Objects::kLinear, 5,
         0},
        {"inverted target range: max wins", 0, 1, 10, 0, true, false, Morvo::DataModel::Objects::kLinear, 0.5,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParamLinkFixture f;
        Configure(f.source, c.source, c.sourceMin, c.sourceMax);
        // The target starts at its minimum, so in rows that expect another value the link must
        // really have written.
        Configure(f.target, c.targetMin, c.targetMin, c.targetMax);
        f.link.SetNormalized(c.normalized);
        f.link.SetReversed(c.reversed);
        f.link.SetResponseCurve(c.curve);
        f.Connect();
        EXPECT_DOUBLE_EQ(f.target.GetValue(), c.expected);
    }
}

TEST(CCaptureParamLinkTest, UnclampedFormulaAndNanSourceLeaveTheTargetToItsClamp)
{
    ParamLinkFixture f;
    Configure(f.source, 0.5);
    Configure(f.target, 0.2);
    auto* doubling = new DataModelTests::CountingFunction(4.0);
    // The `true` hands the function over to the link, which deletes it, so the test must not.
    f.link.SetFunction(doubling, true);
    f.link.SetNormalized(true);
    f.Connect();
    // The function multiplies by 4: 0.5 gives 2, beyond the range 0..1, and the target's own clamp
    // makes it 1.
    EXPECT_EQ(f.target.GetValue(), 1.0);
    f.source.GetParamInfo().SetMin(std::nan(""));
    EXPECT_EQ(f.target.GetValue(), 1.0);
}

TEST(CCaptureParamLinkTest, DiffModeMovesByTheMappedDifference)
{
    ParamLinkFixture f;
    Configure(f.source, 0.5);
    Configure(f.target, 0.3);
    f.link.SetNormalized(true);
    f.link.SetDiffMode(true);
    f.Connect();
    // Enabled in diff mode, the link leaves the target where it is until the source moves.
    EXPECT_NEAR(f.target.GetValue(), 0.3, 1e-15);
    f.source.SetValue(0.6);
    EXPECT_NEAR(f.target.GetValue(), 0.4, 1e-15);
    f.source.SetValue(0.5);
    EXPECT_NEAR(f.target.GetValue(), 0.3, 1e-15);

    // At the maximum an increase is lost; a decrease starts from there.
    f.target.SetValue(1.0);
    // The step of 0.2 has no room above 1.0 and is not remembered. Going back by 0.2 therefore
    // ends at 0.8, not at the 1.0 held before.
    f.source.SetValue(0.7);
    EXPECT_EQ(f.target.GetValue(), 1.0);
    f.source.SetValue(0.5);
    EXPECT_NEAR(f.target.GetValue(), 0.8, 1e-15);

    // Switching diff mode on writes nothing; off re-runs absolutely.
    f.link.SetDiffMode(false);
    EXPECT_EQ(f.target.GetValue(), 0.5);
    f.target.SetValue(0.9);
    f.link.SetDiffMode(true);
    EXPECT_EQ(f.target.GetValue(), 0.9);
}

TEST(CCaptureParamLinkTest, SettingsReRunWhileDescriptionChangesNeedAnActiveLink)
{
    ParamLinkFixture f;
    Configure(f.source, 0.5);
    Configure(f.target, 0.0, 0.0, 10.0);
    f.Connect(false);
    EXPECT_EQ(f.target.GetValue(), 0.0);
    // A setting re-runs the mapping even though the link is not enabled: half of 0..10 is 5.
    f.link.SetNormalized(true);
    EXPECT_EQ(f.target.GetValue(), 5.0);
    f.target.SetValue(1.0);
    // With the link disabled, the new maximum causes no mapping; half of 0..4 would have given 2.
    f.target.GetParamInfo().SetMax(4.0);
    EXPECT_EQ(f.target.GetValue(), 1.0);

    // Enabled: narrowing re-maps rather than merely clamping.
    f.link.SetEnabled(true);
    // Half of 0..2 is 1, whereas clamping alone would have left 2. Raising the minimum to 1 then
    // gives 1 + 0.5 * 1 = 1.5.
    f.target.GetParamInfo().SetMax(2.0);
    EXPECT_EQ(f.target.GetValue(), 1.0);
    f.target.GetParamInfo().SetMin(1.0);
    EXPECT_EQ(f.target.GetValue(), 1.5);

    // The source's description is not followed.
    f.source.GetParamInfo().SetMax(2.0);
    EXPECT_EQ(f.target.GetValue(), 1.5);
}

TEST(CCaptureParamLinkTest, OwnedFunctionsAreKeptWhenSetAgainAndDeletedOnReplace)
{
    // The counter is shared by all instances, so results are compared with its value at the start.
    const int before = DataModelTests::CountingFunction::live;
    {
        ParamLinkFixture f;
        Configure(f.source, 0.25);
        Configure(f.target, 0.0);
        f.Connect();
        auto* half = new DataModelTests::CountingFunction(0.5);
        f.link.SetFunction(half, true);
        // Replacing a function by itself must not delete it, or the link would keep a dangling
        // pointer.
        f.link.SetFunction(half, true);
        EXPECT_EQ(f.link.GetFunction(), half);
        EXPECT_EQ(f.target.GetValue(), 0.125);
        // Choosing a curve replaces the supplied function, which is deleted here; 0.25 squared is
        // 0.0625.
        f.link.SetResponseCurve(Morvo::DataModel::Objects::kSquare);
        EXPECT_EQ(DataModelTests::CountingFunction::live, before);
        EXPECT_EQ(f.target.GetValue(), 0.0625);
        f.link.SetFunction(new DataModelTests::CountingFunction(2.0), true);
        // A null function deletes the owned one and returns to the plain mapping, so the source's
        // 0.25 arrives unchanged.
        f.link.SetFunction(nullptr, false);
        EXPECT_EQ(f.target.GetValue(), 0.25);
        // This last function is left in place for the link's destruction to delete.
        f.link.SetFunction(new DataModelTests::CountingFunction(2.0), true);
    }
    EXPECT_EQ(DataModelTests::CountingFunction::live, before);
}

TEST(CCaptureParamLinkTest, TriggerOnModifyAndReversalEvents)
{
    ParamLinkFixture f;
    Configure(f.source, 0.5);
    Configure(f.target, 0.0);
    LinkTests::Recorder log;
    LinkTests::WatchTarget(log, f.target);
    log.Watch(&f.link.GetReversedChangedEvent(), [] { return std::string("reversed"); });
    // With this option neither connecting nor a reversal writes; only a new source value does. The
    // log therefore has one write, 1 - 0.25 = 0.75, and the final reversal does not bring the
    // target back to 0.25.
    f.link.SetTriggerOnModify(true);
    f.Connect();
    f.link.SetReversed(true);
    // A notification without a change of value writes nothing.
    dynamic_cast<Morvo::Core::INotify&>(*f.source.GetValueChangedEvent()).Notify();
    f.source.SetValue(0.25);
    f.link.SetReversed(false);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"reversed", "write 0.75", "reversed"}));
}

} // namespace
