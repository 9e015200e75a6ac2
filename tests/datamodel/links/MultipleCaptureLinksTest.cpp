/*
 * Tests links that reduce several sources to one value and write it to several targets. A
 * parameter link gathers its sources, applies a reduction and optionally a formula, normalizing or
 * reversing, then writes the targets; curves are combined by an operation and texts are joined.
 * Adding a source or target can start an update just as a source change does, unless
 * trigger-on-modify is set. An object may be source and target at once, so many cases check that
 * an update does not feed itself.
 */
#include "datamodel/links/CMultipleCaptureCurveLink.h"
#include "datamodel/links/CMultipleCaptureParamLink.h"
#include "datamodel/links/CMultipleCaptureStringLink.h"

#include "DataModelTestSupport.h"
#include "LinkTestSupport.h"

#include "core/events/CEventProvider.h"
#include "core/events/TValue.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureString.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/TFunctionsOperation.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using LinkTests::Configure;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CMultipleCaptureParamLink;
using Morvo::DataModel::Objects::ParamReduction;

namespace
{

// Hands out plain values in order, for the reductions alone.
class ListedValues final : public Morvo::DataModel::Objects::ParamValueIterator
{
public:
    explicit ListedValues(const std::vector<double>& values) : m_values(values.size())
    {
        // The slots are made first and filled afterwards, so each value is written into the object
        // that GetCurrent later points to.
        for (std::size_t i = 0; i < values.size(); ++i)
            m_values[i].SetValue(values[i]);
    }
    bool IsDone() const override { return m_index >= m_values.size(); }
    // Moves to the end, so IsDone turns true and a loop over the values finishes early.
    void Stop() override { m_index = m_values.size(); }
    void First() override { m_index = 0; }
    void Next() override { ++m_index; }
    const Morvo::Core::TIConstValue<double>* GetCurrent() const override
    {
        // Null at the end and before First, so a reduction has to check IsDone before it reads.
        return IsDone() ? nullptr : &m_values[m_index];
    }

private:
    std::vector<Morvo::Core::TValue<double, Morvo::Core::CEventProvider>> m_values;
    // The largest index, so IsDone is true until the iterator is positioned. A reduction that
    // forgets First sees no values at all.
    std::size_t m_index = static_cast<std::size_t>(-1);
};

TEST(ParamReductionsTest, EveryWordOverOrderedShuffledSingleAndEqualValues)
{
    struct Case
    {
        const char* word;
        // The order words test neighbours and give 1 or 0. For "<" over (0.2, 0.9, 0.4) the first
        // pair holds and 0.9 < 0.4 fails, so the result is 0. A single value has no pair that
        // could fail and gives 1 even for "<" and ">".
        double increasing, shuffled, single, equal;
    };
    // Over (0.2, 0.4, 0.9), (0.2, 0.9, 0.4), (0.6) and (0.3, 0.3).
    const Case cases[] = {
        {"max", 0.9, 0.9, 0.6, 0.3},         {"min", 0.2, 0.2, 0.6, 0.3},
        {"mean", 0.5, 0.5, 0.6, 0.3},        {"-max", -0.9, -0.9, -0.6, -0.3},
        {"-min", -0.2, -0.2, -0.6, -0.3},    {"-mean", -0.5, -0.5, -0.6, -0.3},
        {"<", 1.0, 0.0, 1.0, 0.0},           {"<=", 1.0, 0.0, 1.0, 1.0},
        {">", 0.0, 0.0, 1.0, 0.0},           {">=", 0.0, 0.0, 1.0, 1.0},
        {"=", 0.0, 0.0, 1.0, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        const ParamReduction reduce = Morvo::DataModel::Objects::FindParamReduction(c.word);
        ASSERT_NE(reduce, nullptr);
        ListedValues increasing({0.2, 0.4, 0.9}), shuffled({0.2, 0.9, 0.4}), single({0.6}), equal({0.3, 0.3});
        // The mean, (0.2 + 0.4 + 0.9) / 3, need not come out as exactly 0.5 in binary, hence the
        // small tolerance.
        EXPECT_NEAR(reduce(increasing), c.increasing, 1e-15);
        EXPECT_NEAR(reduce(shuffled), c.shuffled, 1e-15);
        EXPECT_EQ(reduce(single), c.single);
        EXPECT_EQ(reduce(equal), c.equal);
    }
    // Without values the result is 0: the mean does not divide by a count of zero, and the maximum
    // does not return a start value such as minus infinity.
    ListedValues none({});
    EXPECT_EQ(Morvo::DataModel::Objects::ReduceMean(none), 0.0);
    EXPECT_EQ(Morvo::DataModel::Objects::ReduceMax(none), 0.0);
    // Words are matched with their case, and a null word is answered with null like an unknown
    // one.
    EXPECT_EQ(Morvo::DataModel::Objects::FindParamReduction("Max"), nullptr);
    EXPECT_EQ(Morvo::DataModel::Objects::FindParamReduction(nullptr), nullptr);
}

// Three parameters over 0..1 as sources or targets, and an enabled link.
struct MultiParamFixture
{
    MultiParamFixture()
    {
        for (CCaptureParam& param : params)
            Configure(param, 0.0);
        link.SetEnabled(true);
    }
    // Runs before the members are destroyed, so the link lets go of the parameters while they
    // still exist.
    ~MultiParamFixture() { link.Disconnect(); }

    std::array<CCaptureParam, 4> params;
    CMultipleCaptureParamLink link;
};

TEST(CMultipleCaptureParamLinkTest, ReducesShapesNormalizesAndReverses)
{
    MultiParamFixture f;
    CCaptureParam& target = f.params[3];
    Configure(f.params[0], 0.2);
    Configure(f.params[1], 0.7);
    // The target comes first, so each added source updates it: 0.2 after the first, then max(0.2,
    // 0.7) = 0.7.
    f.link.AddTarget(&target);
    f.link.AddSource(&f.params[0]);
    f.link.AddSource(&f.params[1]);
    EXPECT_EQ(target.GetValue(), 0.7);
    // The reduction gives -0.7, which lies below the target's range 0..1, so the target ends at 0.
    f.link.SetMuxFunction(&Morvo::DataModel::Objects::ReduceNegMax);
    EXPECT_EQ(target.GetValue(), 0.0);

    // Raw reversed: 1 - y, not mirrored in the target's range.
    f.link.SetMuxFunction(&Morvo::DataModel::Objects::ReduceMax);
    // Now max(0.2, 0.3) = 0.3, and reversed 1 - 0.3 = 0.7.
    f.params[1].SetValue(0.3);
    f.link.SetReversed(true);
    EXPECT_DOUBLE_EQ(target.GetValue(), 0.7);
    f.link.SetReversed(false);

    // Normalized: each source over its own range, the result over the target's.
    Configure(f.params[0], 5.0, 0.0, 10.0);
    Configure(f.params[1], 1.0);
    Configure(target, 100.0, 100.0, 200.0);
    // 5 on 0..10 becomes 0.5 and 1 on 0..1 stays 1. The maximum 1 is spread over 100..200 as 200;
    // with the second source at 0 it is 0.5, which gives 150.
    f.link.SetNormalized(true);
    EXPECT_EQ(target.GetValue(), 200.0);
    f.params[1].SetValue(0.0);
    EXPECT_EQ(target.GetValue(), 150.0);
    // A formula above 1 is clamped before it is spread.
    f.link.SetFunction(new DataModelTests::CountingFunction(3.0), true);
    EXPECT_EQ(target.GetValue(), 200.0);
    // A NaN reading leaves the target as it was.
    f.params[0].GetParamInfo().SetMin(std::nan(""));
    EXPECT_EQ(target.GetValue(), 200.0);
}

TEST(CMultipleCaptureParamLinkTest, TriggerWindowFiltersSourcesAndTargets)
{
    MultiParamFixture f;
    f.link.SetTriggerMin(0.5);
    f.link.EnableTriggerMin(true);
    f.link.AddSource(&f.params[0]);
    // The source is also a target, so the checks below see whether the link writes back to the
    // parameter that changed.
    f.link.AddTarget(&f.params[0]);
    f.link.AddTarget(&f.params[1]);
    LinkTests::Recorder log;
    LinkTests::WatchTarget(log, f.params[1]);
    // 0.4 lies below the minimum of 0.5, so the update stops before any target is written.
    f.params[0].SetValue(0.4);
    EXPECT_TRUE(log.entries.empty());
    f.params[0].SetValue(0.6);
    EXPECT_EQ(log.entries, std::vector<std::string>{"write 0.6"});
    EXPECT_EQ(f.params[0].GetValue(), 0.6);

    // Added targets inside the window are left alone, those outside written.
    Configure(f.params[2], 0.8);
    f.link.AddTarget(&f.params[2]);
    EXPECT_EQ(f.params[2].GetValue(), 0.8);
    Configure(f.params[3], 0.1);
    f.link.AddTarget(&f.params[3]);
    EXPECT_EQ(f.params[3].GetValue(), 0.6);
    // The closed window: the bound itself passes.
    f.link.SetTriggerMax(0.6);
    f.link.EnableTriggerMax(true);
    // 0.5 equals the minimum and still passes. The target holds 0.6, itself inside the window, and
    // is written all the same: what a target holds matters when it is added, not when a source
    // changes.
    f.params[0].SetValue(0.5);
    EXPECT_EQ(f.params[3].GetValue(), 0.5);
}

TEST(CMultipleCaptureParamLinkTest, TargetThatIsASourceAndSourcesCountedTwice)
{
    MultiParamFixture f;
    f.link.SetMuxFunction(&Morvo::DataModel::Objects::ReduceMean);
    f.link.AddSource(&f.params[0]);
    f.link.AddSource(&f.params[1]);
    // Added twice on purpose: the same parameter then counts with double weight in the mean.
    f.link.AddSource(&f.params[1]);
    f.link.AddTarget(&f.params[1]);
    f.link.AddTarget(&f.params[2]);
    // (0 + 0.9 + 0.9) / 3 = 0.6 goes to the third parameter. The second caused the update and
    // keeps its 0.9.
    f.params[1].SetValue(0.9);
    EXPECT_EQ(f.params[1].GetValue(), 0.9);
    EXPECT_DOUBLE_EQ(f.params[2].GetValue(), 0.6);
    f.params[0].SetValue(0.3);
    // (0.3 + 0.9 + 0.9) / 3; its own write does not start another update.
    EXPECT_DOUBLE_EQ(f.params[1].GetValue(), 0.7);
    // If writing the second parameter started another update, the mean would be taken again as
    // (0.3 + 0.7 + 0.7) / 3, about 0.57.
    EXPECT_DOUBLE_EQ(f.params[2].GetValue(), 0.7);
}

TEST(CMultipleCaptureParamLinkTest, SettersReRunAsDecided)
{
    MultiParamFixture f;
    Configure(f.params[0], 0.25);
    f.link.AddSource(&f.params[0]);
    f.link.AddTarget(&f.params[1]);
    f.link.SetEnabled(false);
    // Disabled, so neither the new value nor the two setters after it reach the target, which
    // keeps 0.25. They are stored and take effect with the next update.
    f.params[0].SetValue(0.2);
    f.link.SetNormalized(true);
    f.link.SetReversed(true);
    EXPECT_EQ(f.params[1].GetValue(), 0.25);
    // SetFunction re-runs disabled as well.
    f.link.SetFunction(nullptr, false);
    // The update uses all that was set meanwhile: 0.2 on 0..1, reversed to 1 - 0.2 = 0.8.
    EXPECT_EQ(f.params[1].GetValue(), 0.8);
    f.link.SetTriggerOnModify(true);
    f.link.SetEnabled(true);
    // Enabled, but trigger-on-modify waits for a source to change; an update here would write 0.2.
    f.link.SetReversed(false);
    EXPECT_EQ(f.params[1].GetValue(), 0.8);
}

TEST(MultipleCaptureObjectLinkTest, CapturesAreForwardedEndedAndReforwarded)
{
    MultiParamFixture f;
    f.link.AddSource(&f.params[0]);
    f.link.AddTarget(&f.params[1]);
    f.link.AddTarget(&f.params[2]);
    LinkTests::Recorder log;
    LinkTests::WatchTarget(log, f.params[1]);
    log.Watch(&f.link.GetEnabledChangedEvent(),
              [&f] { return std::string(f.link.IsEnabled() ? "enabled" : "disabled"); });
    f.params[0].BeginCapture();
    f.link.SetEnabled(false);
    EXPECT_FALSE(f.params[2].IsCapturing());
    f.link.SetEnabled(true);
    // Pausing shows up as "end" and "disabled", just like SetEnabled(false). The 0.5 set meanwhile
    // is written on resuming, between "begin" and "enabled".
    f.link.Pause(true);
    f.params[0].SetValue(0.5);
    f.link.Pause(false);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", "end", "disabled", "begin", "enabled", "end",
                                                     "disabled", "begin", "write 0.5", "enabled"}));

    // Disconnecting mid-gesture ends the targets' captures.
    f.link.Disconnect();
    EXPECT_FALSE(f.params[1].IsCapturing());
    EXPECT_FALSE(f.params[2].IsCapturing());
    // Disconnect empties the lists but keeps the enabled state, so the link works again as soon as
    // sources and targets are added.
    EXPECT_TRUE(f.link.IsEnabled());
    EXPECT_EQ(f.link.GetSourceCount(), 0);
    f.params[0].SetValue(0.9);
    EXPECT_EQ(f.params[1].GetValue(), 0.5);
}

TEST(MultipleCaptureObjectLinkTest, TargetListenersMayChangeTheLinkWhileItWrites)
{
    struct Case
    {
        const char* name;
        // Runs inside the notification of the first target, when the second has not been written
        // yet. lastTarget is what the second then holds: 0.7 where the update goes on with the
        // value already computed, 0 where Disconnect has taken the target away.
        void (*change)(CMultipleCaptureParamLink&, std::array<CCaptureParam, 4>&);
        int sources, targets;
        double lastTarget;
    };
    const Case cases[] = {
        {"disconnect", [](CMultipleCaptureParamLink& link, auto&) { link.Disconnect(); }, 0, 0, 0.0},
        {"remove all sources", [](CMultipleCaptureParamLink& link, auto&) { link.RemoveAllSources(); }, 0, 2, 0.7},
        {"add a target", [](CMultipleCaptureParamLink& link, auto& params) { link.AddTarget(&params[3]); }, 1, 3,
         0.7},
        {"add a source", [](CMultipleCaptureParamLink& link, auto& params) { link.AddSource(&params[3]); }, 2, 2,
         0.7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MultiParamFixture f;
        f.link.AddSource(&f.params[0]);
        f.link.AddTarget(&f.params[1]);
        f.link.AddTarget(&f.params[2]);
        bool changed = false;
        DataModelTests::EventLog log;
        log.Watch(f.params[1].GetValueChangedEvent(), "first",
                  [&]
                  {
                      // Makes the change on the first notification only, since later writes to the
                      // same target would add or remove again and spoil the expected counts.
                      if (!std::exchange(changed, true))
                          c.change(f.link, f.params);
                  });
        f.params[0].SetValue(0.7);
        EXPECT_EQ(f.link.GetSourceCount(), c.sources);
        EXPECT_EQ(f.link.GetTargetCount(), c.targets);
        EXPECT_EQ(f.params[2].GetValue(), c.lastTarget);
        // One more update after the change, to run the link with its altered lists.
        f.params[0].SetValue(0.2);
    }
}

TEST(CMultipleCaptureCurveLinkTest, SumsTheSourcesWithClonesCountedBackToZero)
{
    // Compares with the count at the start, so counting functions alive elsewhere do not matter.
    // The inner scope destroys curves, link and operation before the final check.
    const int before = DataModelTests::CountingFunction::live;
    {
        Morvo::DataModel::Objects::CCaptureCurve a, b, target;
        a.SetValue(DataModelTests::CountingFunction(2.0));
        b.SetValue(DataModelTests::CountingFunction(3.0));
        Morvo::DataModel::Objects::CMultipleCaptureCurveLink link;
        link.SetEnabled(true);
        link.AddSource(&a);
        link.AddSource(&b);
        link.AddTarget(&target);
        for (double x : {-1.0, 0.0, 0.5, 7.0})
            EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(x), 5.0 * x);
        // The operation is filled with the sources' functions for the sum and empty again
        // afterwards, so no clone stays in it between updates.
        EXPECT_EQ(link.GetOperation().GetCount(), 0);

        Morvo::Math::TFunctionsOperation<&Morvo::Math::FunctionsLibrary::Product> product(1, false);
        DataModelTests::CountingFunction kept(9.0);
        // A function the operation already holds is set aside during the update: the result at 2
        // is (2 * 2) * (3 * 2) = 24 without the factor 9 * 2, and the count is 1 again afterwards.
        product.SetFunction(0, &kept);
        link.SetOperation(&product);
        EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(2.0), 24.0);
        EXPECT_EQ(product.GetCount(), 1);
        link.Disconnect();
    }
    EXPECT_EQ(DataModelTests::CountingFunction::live, before);
}

TEST(CMultipleCaptureStringLinkTest, JoinsIntoEveryTargetIncludingTheChangedSource)
{
    Morvo::DataModel::Objects::CCaptureString a, b, c, other;
    a.SetValue("a");
    b.SetValue("b");
    Morvo::DataModel::Objects::CMultipleCaptureStringLink link;
    link.SetEnabled(true);
    link.SetSeparator(", ");
    // Set before the sources and targets are added, so joining waits for a change and c is still
    // empty when it is set below.
    link.SetTriggerOnModify(true);
    for (auto* source : {&a, &b, &c})
        link.AddSource(source);
    link.AddTarget(&other);
    link.AddTarget(&c);
    // Unlike in the parameter link, the changed source is written too. That write must not start
    // another join, which would give "a, b, a, b, c".
    c.SetValue("c");
    EXPECT_STREQ(other.GetValue(), "a, b, c");
    EXPECT_STREQ(c.GetValue(), "a, b, c");

    link.Disconnect();
    // With the trigger off, adding the target already writes the joined text without any source
    // changing.
    link.SetTriggerOnModify(false);
    link.AddSource(&a);
    link.AddSource(&b);
    link.AddTarget(&other);
    EXPECT_STREQ(other.GetValue(), "a, b");
    // A null separator acts as an empty one, so the texts are joined directly.
    link.SetSeparator(nullptr);
    EXPECT_STREQ(other.GetValue(), "ab");
    // An equal separator re-runs nothing.
    other.SetValue("x");
    link.SetSeparator("");
    EXPECT_STREQ(other.GetValue(), "x");
    link.Disconnect();
}

} // namespace
