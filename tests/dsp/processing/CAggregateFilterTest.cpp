/*
 * Tests a filter built from sub-filters: which of their parameters, curves and outputs it
 * publishes, and how values, dirty flags, enable switches and bypass travel back down to them.
 * Mapping and switch calls act on the sub-filter added last, so each test adds a filter and then
 * maps it before adding the next. Initialize comes after this setup, and UpdateProperties then
 * hands each sub-filter a set in its own parameter order. Fakes record what arrives; real gain,
 * meter and selector filters cover curves, outputs and switching.
 */
#include "dsp/processing/CAggregateFilter.h"
#include "FakeFilter.h"
#include "ScriptedFilter.h"
#include "TestAggregate.h"
#include "dsp/filters/CGain.h"
#include "dsp/filters/CPeakMeter.h"
#include "dsp/filters/CSideChainSelector.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Morvo::Audio::DSP;
using DspTests::FakeFilter;
using DspTests::ScriptedFilter;
using DspTests::TestAggregate;
using Morvo::DataModel::Objects::CCurveInfo;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::kParamReal;

namespace
{
// A fake that records the parameter values and flags of each set it gets.
class RecordingFilter : public FakeFilter
{
public:
    // Defaults are 10, 20, 30 and so on by position, so a value that lands in the wrong slot is
    // recognisable in the expected vectors.
    RecordingFilter(std::vector<const char*> names, int strings = 0) : FakeFilter(0, strings)
    {
        for (size_t i = 0; i < names.size(); ++i)
            m_params.Add() = CParamInfo(kParamReal, 0.0, 100.0, 10.0 * (i + 1), names[i]);
    }
    IFilter* Clone() const override { return new RecordingFilter(*this); }

    struct CReceived
    {
        std::vector<double> values;
        std::vector<bool> flags;
        std::vector<bool> stringFlags;
    };
    // Copies values and flags at the time of the call, so what the caller does with its set
    // afterwards cannot alter the record. The flags are read with the value index, which requires
    // one flag for each value.
    void UpdateProperties(const IConstFilterProperties& properties) override
    {
        CReceived r;
        for (int j = 0; j < properties.GetParamsValues().GetCount(); ++j)
        {
            r.values.push_back(properties.GetParamsValues().GetValue(j));
            r.flags.push_back(properties.GetDirtyFlags(kParamsKind).Get(j).IsDirty());
        }
        for (int j = 0; j < properties.GetDirtyFlags(kStringsKind).GetCount(); ++j)
            r.stringFlags.push_back(properties.GetDirtyFlags(kStringsKind).Get(j).IsDirty());
        received.push_back(r);
    }
    std::vector<CReceived> received;
};

// Clears the flags after filling in the defaults, so a set carries no change except those a test
// marks itself.
CFilterProperties Defaults(const IFilter& filter)
{
    CFilterProperties properties;
    properties.SetDefaults(filter);
    properties.ClearDirtyFlags();
    return properties;
}
} // namespace

TEST(CAggregateFilterTest, PublishesRenamedCopiesOrTheSubFiltersOwnDescriptions)
{
    TestAggregate aggregate;
    RecordingFilter first({"Gain", "Freq"});
    RecordingFilter second({"Gain", "Freq"});
    // False leaves ownership with the caller, as these filters live on the stack; filters made
    // with new are added with true.
    aggregate.AddFilter(&first, false);
    // The mapping calls return the aggregate index of the last parameter they published: two
    // parameters give 1, the next two give 3. A result of -1 means nothing was published.
    EXPECT_EQ(aggregate.MapParams("In ", nullptr), 1);
    aggregate.AddFilter(&second, false);
    EXPECT_EQ(aggregate.MapParams(nullptr, nullptr), 3);
    // The second filter has parameters 0 and 1 only, so 2 is refused and takes up no aggregate
    // index; the next mapping still gets 4.
    EXPECT_EQ(aggregate.MapParam(2, "", " 2"), -1);
    EXPECT_EQ(aggregate.MapParam(1, "", " 2"), 4);

    const auto& params = aggregate.GetParamsInfo();
    ASSERT_EQ(params.GetCount(), 5);
    EXPECT_STREQ(params.Get(0).GetName(), "In Gain");
    EXPECT_STREQ(params.Get(1).GetName(), "In Freq");
    // With neither prefix nor suffix no copy is made: the published entry is the sub-filter's own
    // object, hence the comparison of addresses and not of names.
    EXPECT_EQ(&params.Get(2), &second.GetParamsInfo().Get(0));
    EXPECT_EQ(&params.Get(3), &second.GetParamsInfo().Get(1));
    EXPECT_STREQ(params.Get(4).GetName(), "Freq 2");
    EXPECT_EQ(params.Get(0).GetDefault(), 10.0);
}

// Without a sub-filter there is nothing to map, switch or fix, so those calls return -1 or have no
// effect, and updating and initialising still have to work.
TEST(CAggregateFilterTest, EmptyAggregateDoesNothing)
{
    TestAggregate aggregate;
    EXPECT_TRUE(aggregate.HandlesBypass());
    EXPECT_EQ(aggregate.MapParams("x", nullptr), -1);
    EXPECT_EQ(aggregate.MapParam(0, "x", nullptr), -1);
    EXPECT_EQ(aggregate.AddEnableParam("On", true), -1);
    EXPECT_EQ(aggregate.SetParamValue(0, 1.0), -1);
    aggregate.SetEnableParam(0, nullptr);
    aggregate.UpdateProperties(CFilterProperties());
    EXPECT_EQ(aggregate.GetProcessInfo().GetInputs().GetCount(), 0);
    aggregate.Initialize(44100.0, CProcessSettings());
    EXPECT_EQ(aggregate.GetInputsCount(), 0);
}

TEST(CAggregateFilterTest, DispatchGivesEachSubFilterItsOwnSetWithRealChangesFlagged)
{
    TestAggregate aggregate;
    RecordingFilter a({"a0", "a1", "a2"}, 1);
    RecordingFilter b({"b0"});
    aggregate.AddFilter(&a, false);
    aggregate.MapParam(0); // aggregate 0
    // Fixes an unpublished parameter of the last added filter and returns that filter's index, 0
    // here. Index 3 is past the last of its three parameters.
    EXPECT_EQ(aggregate.SetParamValue(2, 7.0), 0);
    EXPECT_EQ(aggregate.SetParamValue(3, 7.0), -1);
    aggregate.AddFilter(&b, false);
    aggregate.MapParam(0); // aggregate 1
    aggregate.Initialize(44100.0, CProcessSettings());

    // Initialisation: defaults everywhere, every value flagged.
    ASSERT_EQ(a.received.size(), 1u);
    // The set combines three sources: the published a0, the unpublished a1 at its own default of
    // 20, and a2 at the fixed 7.
    EXPECT_EQ(a.received[0].values, (std::vector<double>{10.0, 20.0, 7.0}));
    EXPECT_EQ(a.received[0].flags, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(a.received[0].stringFlags, (std::vector<bool>{true}));

    // Only aggregate parameter 1 changes, which feeds b. The first filter still receives a set,
    // with its fixed 7 in place but no flag raised, so it can tell that nothing is new.
    CFilterProperties change = Defaults(aggregate);
    change.GetParamsValues().SetValue(1, 55.0);
    change.GetDirtyFlags(kParamsKind).Get(1).SetDirty();
    aggregate.UpdateProperties(change);
    ASSERT_EQ(a.received.size(), 2u);
    EXPECT_EQ(a.received[1].flags, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(a.received[1].stringFlags, (std::vector<bool>{false}));
    EXPECT_EQ(a.received[1].values[2], 7.0);
    EXPECT_EQ(b.received.back().values, (std::vector<double>{55.0}));
    EXPECT_EQ(b.received.back().flags, (std::vector<bool>{true}));

    // Initialize again without defaults: the fixed values are flagged once more.
    CProcessSettings keep;
    keep.resetProperties = false;
    aggregate.Initialize(44100.0, keep);
    aggregate.UpdateProperties(Defaults(aggregate));
    // The published a0 takes its flag from the incoming set, which has none. The unpublished a1
    // and a2 have no such source, so the aggregate flags them itself, on the first update after
    // Initialize only.
    EXPECT_EQ(a.received.back().flags, (std::vector<bool>{false, true, true}));
    aggregate.UpdateProperties(Defaults(aggregate));
    EXPECT_EQ(a.received.back().flags, (std::vector<bool>{false, false, false}));
}

// Both aggregate parameters feed a0. They are dispatched in index order in effect: the 2.0 of the
// later one replaces the 1.0 of the earlier.
TEST(CAggregateFilterTest, PublishingTwiceFeedsFromTheLaterParameter)
{
    TestAggregate aggregate;
    RecordingFilter a({"a0"});
    aggregate.AddFilter(&a, false);
    aggregate.MapParam(0);
    aggregate.MapParam(0, "Again ", nullptr);
    CFilterProperties values = Defaults(aggregate);
    values.GetParamsValues().SetValue(0, 1.0);
    values.GetParamsValues().SetValue(1, 2.0);
    aggregate.UpdateProperties(values);
    EXPECT_EQ(a.received.back().values[0], 2.0);
}

TEST(CAggregateFilterTest, VariationsAreMappedAndTrailingZeroVectorsTrimmed)
{
    TestAggregate aggregate;
    RecordingFilter a({"a0", "a1"});
    RecordingFilter b({"b0"});
    aggregate.AddFilter(&a, false);
    aggregate.MapParam(1); // aggregate 0
    aggregate.AddFilter(&b, false);
    aggregate.MapParam(0); // aggregate 1
    aggregate.Initialize(44100.0, CProcessSettings());

    CFilterPropertiesVariations source;
    source.SetupWithDefaults(aggregate, 2);
    // Committing before the edit makes the defaults the starting point, so the change measured
    // below runs from 20 to 30.
    source.Commit();
    source.GetNextProperties().GetParamsValues().SetValue(0, 30.0);
    source.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
    source.ComputeVariations(10);

    CFilterPropertiesVariations scratch;
    scratch.Setup(a, 2);
    // Translates the aggregate's variations into the sub-filter's own order. Aggregate 0 feeds a1,
    // so the step (30 - 20) / 10 = 1 per sample lands at index 1, and the unpublished a0 gets 0.
    aggregate.GetFilterItem(0).UpdateVariations(source, scratch, false);
    const VariationsList& list = scratch.GetVariations(kParamsKind);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Get(0).GetValue(0), 0.0);
    EXPECT_DOUBLE_EQ(list.Get(0).GetValue(1), (30.0 - 20.0) / 10.0);
    EXPECT_EQ(scratch.GetNextProperties().GetParamsValues().GetValue(1), 30.0);
    EXPECT_TRUE(scratch.GetNextProperties().GetDirtyFlags(kParamsKind).Get(1).IsDirty());

    // The same scratch object now serves b, whose parameter did not change. Its list has to come
    // back empty, without the vector left from the first filter.
    aggregate.GetFilterItem(1).UpdateVariations(source, scratch, false);
    EXPECT_EQ(scratch.GetVariations(kParamsKind).GetCount(), 0);
}

namespace
{
struct EnableCase
{
    double value;
    bool disabled;
};
} // namespace

TEST(CAggregateFilterTest, EnableSwitchTable)
{
    // NaN compares false with everything and still leaves the filter enabled, so the switch has to
    // act as "disabled when below 0.5" and not as "enabled from 0.5 up". The row before it is
    // disabled, so merely keeping the earlier state would fail.
    const EnableCase cases[] = {{0.49, true},
                                {0.5, false},
                                {1.0, false},
                                {0.0, true},
                                {std::numeric_limits<double>::quiet_NaN(), false}};
    TestAggregate aggregate;
    ScriptedFilter filter(1, 1);
    aggregate.AddFilter(&filter, false);
    const int on = aggregate.AddEnableParam("On", true);
    EXPECT_EQ(on, 0);
    // A sub-filter keeps its first switch. The second parameter is refused, and the always-false
    // predicate on the next line is ignored too, or the enabled rows of the table would fail.
    EXPECT_EQ(aggregate.AddEnableParam("Again", true), -1);
    aggregate.SetEnableParam(on, [](double) { return false; });
    EXPECT_STREQ(aggregate.GetParamsInfo().Get(0).GetName(), "On");
    EXPECT_EQ(aggregate.GetParamsInfo().Get(0).GetDefault(), 1.0);
    aggregate.Initialize(44100.0, CProcessSettings());
    for (const EnableCase& c : cases)
    {
        CFilterProperties values = Defaults(aggregate);
        // No dirty flag is raised for the new value, so the switch has to follow the value itself.
        values.GetParamsValues().SetValue(on, c.value);
        aggregate.UpdateProperties(values);
        EXPECT_EQ(aggregate.GetFilterItem(0).IsDisabled(), c.disabled) << c.value;
        EXPECT_EQ(aggregate.GetFilterItem(0).GetBypassManager()->IsEnabled(), !c.disabled) << c.value;
    }
}

TEST(CAggregateFilterTest, OneModeSwitchesFiveSelectorsAndBypassOverridesEverySwitch)
{
    TestAggregate aggregate;
    // This parameter belongs to the aggregate and feeds no sub-filter; it matters only through the
    // predicates attached below.
    const int mode = aggregate.AddParam(CParamInfo(kParamReal, 0.0, 4.0, 0.0, "Mode"));
    static const Filters::CSideChainSelector::CSettings settings{1};
    std::vector<std::unique_ptr<Filters::CSideChainSelector>> selectors;
    // Deliberately not in the order of the mode values: mode 2 matches the predicate at index 3,
    // so a mix-up of mode and filter index is caught.
    constexpr CAggregateFilter::EnablePredicate predicates[] = {
        [](double v) { return v == 4.0; }, [](double v) { return v == 0.0; },
        [](double v) { return v == 1.0; }, [](double v) { return v == 2.0; },
        [](double v)
        {
            return v == 3.0;
        }};
    for (auto predicate : predicates)
    {
        selectors.push_back(std::make_unique<Filters::CSideChainSelector>(settings));
        aggregate.AddFilter(selectors.back().get(), false);
        aggregate.SetEnableParam(mode, predicate);
    }
    aggregate.Initialize(44100.0, CProcessSettings());
    CFilterProperties values = Defaults(aggregate);
    values.GetParamsValues().SetValue(mode, 2.0);
    aggregate.UpdateProperties(values);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(aggregate.GetFilterItem(i).GetBypassManager()->IsEnabled(), i == 3) << i;

    aggregate.SetBypass(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(aggregate.GetFilterItem(i).GetBypassManager()->IsEnabled()) << i;
    // An update during bypass must not switch the selected filter back on.
    aggregate.UpdateProperties(values);
    EXPECT_FALSE(aggregate.GetFilterItem(3).GetBypassManager()->IsEnabled());
    // No new update follows, so the aggregate has to remember the switch results and restore
    // selector 3 from them.
    aggregate.SetBypass(false);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(aggregate.GetFilterItem(i).GetBypassManager()->IsEnabled(), i == 3) << i;
}

// With no enable switch on its sub-filter the aggregate does not handle bypass itself, and passes
// the call on exactly once.
TEST(CAggregateFilterTest, UnswitchedSubFilterGetsTheBypassDirectly)
{
    TestAggregate aggregate;
    ScriptedFilter filter(1, 1);
    aggregate.AddFilter(&filter, false);
    EXPECT_FALSE(aggregate.HandlesBypass());
    aggregate.SetBypass(true);
    EXPECT_EQ(filter.bypassCalls, (std::vector<bool>{true}));
}

TEST(CAggregateFilterTest, DefaultConfigurationWidensUntilSetProcessInfo)
{
    TestAggregate aggregate;
    ScriptedFilter three(3, 1);
    ScriptedFilter five(5, 2);
    aggregate.AddFilter(&three, false);
    aggregate.AddFilter(&five, false);
    // Inputs and outputs widen separately to the largest count so far: 3 and 1 joined by 5 and 2
    // give 5 and 2.
    EXPECT_EQ(aggregate.GetProcessInfo().GetInputs().GetCount(), 5);
    EXPECT_EQ(aggregate.GetProcessInfo().GetOutputs().GetCount(), 2);
    aggregate.Initialize(44100.0, CProcessSettings());
    EXPECT_EQ(aggregate.GetInputsCount(), 5);
    EXPECT_EQ(aggregate.GetOutputsCount(), 2);
    // Each sub-filter gets its own configuration's counts.
    EXPECT_EQ(three.GetInputsCount(), 3);

    // An explicit process info ends the widening, so adding a filter with 6 inputs leaves the
    // count at 2.
    aggregate.SetProcessInfo(CProcessInfo(2, 2));
    ScriptedFilter six(6, 6);
    aggregate.AddFilter(&six, false);
    EXPECT_EQ(aggregate.GetProcessInfo().GetInputs().GetCount(), 2);
}

TEST(CAggregateFilterTest, SyncOutputsMovesACurveFlagOnce)
{
    TestAggregate aggregate;
    Filters::CGain gain;
    aggregate.AddFilter(&gain, false);
    aggregate.MapParams(nullptr, nullptr);
    EXPECT_EQ(aggregate.MapOutputCurves("G ", nullptr), 1);
    EXPECT_STREQ(aggregate.GetOutputCurvesInfo().Get(0).GetName(), "G Frequency Response (Gain)");
    aggregate.Initialize(44100.0, CProcessSettings());
    CFilterProperties values = Defaults(aggregate);
    values.GetParamsValues().SetValue(0, 20.0);
    values.GetDirtyFlags(kParamsKind).Get(0).SetDirty();
    aggregate.UpdateProperties(values);
    // Moves the flag rather than copying it: the gain's own flag is cleared as the aggregate's is
    // raised. Once the reader clears that one, a second sync finds nothing to move and must not
    // raise it again.
    aggregate.SyncOutputs();
    EXPECT_TRUE(aggregate.GetOutputCurvesDirtyFlags().Get(0).IsDirty());
    EXPECT_FALSE(gain.GetOutputCurvesDirtyFlags().Get(0).IsDirty());
    EXPECT_NEAR(aggregate.GetOutputCurvesValues().GetValue(0).Evaluate(1000.0), 10.0, 1e-6);
    aggregate.GetOutputCurvesDirtyFlags().Get(0).ClearDirty();
    aggregate.SyncOutputs();
    EXPECT_FALSE(aggregate.GetOutputCurvesDirtyFlags().Get(0).IsDirty());
}

TEST(CAggregateFilterTest, CopyOutlivesItsSource)
{
    auto source = std::make_unique<TestAggregate>();
    source->AddFilter(new Filters::CGain(), true);
    source->MapParams("G ", nullptr);
    source->MapOutputCurves(nullptr, nullptr);
    source->AddFilter(new ScriptedFilter(1, 1), true);
    const int on = source->AddEnableParam("On", true);
    Filters::CPeakMeter::CSettings meterSettings;
    meterSettings.privateOutputs = false;
    source->AddFilter(new Filters::CPeakMeter(meterSettings), true);
    // The mapping returns the last index, and the peak is published three places before it.
    const int peak = source->MapOutputParams("M ", nullptr) - 3;
    // The value goes to the meter, the third sub-filter added, hence index 2.
    EXPECT_EQ(source->SetParamValue(0, 5.0), 2);
    CCurveInfo own("Own");
    own.SetDefaultFunction(DspTests::CountingFunction(3.0));
    const int ownCurve = source->AddOutputCurve(own);
    source->Initialize(44100.0, CProcessSettings());

    std::unique_ptr<IFilter> copy(source->Clone());
    // From here on the copy must stand alone. Descriptions, curve functions, switches and
    // sub-filters still tied to the source would now refer to destroyed objects, so the rest of
    // the test touches each of them.
    source.reset();
    EXPECT_EQ(copy->GetOutputCurvesValues().GetValue(ownCurve).Evaluate(0.0), 3.0);
    EXPECT_TRUE(copy->GetOutputCurvesDirtyFlags().Get(ownCurve).IsDirty());
    EXPECT_STREQ(copy->GetParamsInfo().Get(0).GetName(), "G Gain");

    CFilterProperties values;
    values.SetDefaults(*copy);
    values.GetParamsValues().SetValue(on, 0.0);
    copy->UpdateProperties(values);
    copy->SetBypass(true);
    copy->SetBypass(false);
    CProcessSettings settings;
    settings.maxBlockSize = 32;
    copy->Initialize(48000.0, settings);
    std::unique_ptr<CAudioStreams> io(CreateAudioStreams(1, 32));
    CProcessBlock block;
    // Input and output are the same streams, so the whole chain processes in place.
    block.inputs = io.get();
    block.outputs = io.get();
    block.samplesCount = 32;
    copy->Process(block);
    copy->UpdateOutputs();
    copy->SyncOutputs();
    // The results are not compared; the calls only have to reach functions that are still alive.
    // The three curves are two from the gain and one of the aggregate's own.
    for (int k = 0; k < copy->GetOutputCurvesValues().GetCount(); ++k)
        copy->GetOutputCurvesValues().GetValue(k).Evaluate(100.0);
    EXPECT_EQ(copy->GetOutputCurvesInfo().GetCount(), 3);
    EXPECT_STREQ(copy->GetOutputParamsInfo().Get(peak).GetName(), "M Peak");
    EXPECT_EQ(copy->GetOutputParamsValues().GetValue(peak), -60.0);
}
