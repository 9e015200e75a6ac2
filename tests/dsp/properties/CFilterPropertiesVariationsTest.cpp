/*
 * Checks the double buffer that carries filter properties from a current set to a next set. The
 * fixture commits once after setup, so its tests start with both sets at the defaults. A test then
 * writes a value into the next set, flags it dirty and calls ComputeVariations, which turns the
 * difference between the sets into per-sample steps, one list per property kind. Commit ends the
 * cycle by making the next set current and emptying the lists. Other tests cover copies, shared
 * string objects and the adapter that narrows the view to one filter instance.
 */
#include "FakeFilter.h"

#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/properties/CFilterPropertiesVariationsAdapter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Audio::DSP;
using DspTests::FakeFilter;

namespace
{
// A set-up double buffer with every default taken over: parameters 1, 2, 3,
// one string, one curve.
class VariationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        variations.SetupWithDefaults(filter, 2);
        variations.Commit();
    }

    // The flag is set by hand next to the value. ComputeVariations goes by it, which is why even a
    // value written back unchanged gets a list once it is flagged.
    void WriteParam(int index, double value)
    {
        variations.GetNextProperties().GetParamsValues().SetValue(index, value);
        variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(index).SetDirty();
    }

    double Current(int index) const
    {
        return variations.GetCurrentProperties().GetParamsValues().GetValue(index);
    }
    double Next(int index) const
    {
        return static_cast<const IConstFilterPropertiesVariations&>(variations)
            .GetNextProperties()
            .GetParamsValues()
            .GetValue(index);
    }
    // Counts the step vectors of a kind, not the values in them: three parameters with one changed
    // still give 1.
    int ListCount(int kind) const
    {
        return static_cast<const IConstFilterPropertiesVariations&>(variations)
            .GetVariations(kind)
            .GetCount();
    }
    // Reads from the first step vector, so the parameter list must not be empty here.
    double Increment(int index) const
    {
        return static_cast<const IConstFilterPropertiesVariations&>(variations)
            .GetVariations(kParamsKind)
            .Get(0)
            .GetValue(index);
    }

    FakeFilter filter{3, 1, 1};
    CFilterPropertiesVariations variations;
};
} // namespace

TEST_F(VariationsTest, RampThenCommitEndsOnTheNextValues)
{
    WriteParam(0, 2.0);
    variations.Commit();
    // Parameter 0 is already at 2.0 in the current set, so the ramp over 4 samples has the step (5
    // - 2) / 4 = 0.75. Parameter 1 shares the vector but has not changed and gets 0. No string is
    // flagged, so strings get no list at all.
    WriteParam(0, 5.0);
    variations.ComputeVariations(4);
    EXPECT_EQ(ListCount(kParamsKind), 1);
    EXPECT_EQ(Increment(0), 0.75);
    EXPECT_EQ(Increment(1), 0.0);
    EXPECT_EQ(ListCount(kStringsKind), 0);

    // Nothing may be left to apply twice after a ramp: both sets read 5.0, neither keeps a flag
    // and the list of every kind is empty.
    variations.Commit();
    EXPECT_EQ(Current(0), 5.0);
    EXPECT_EQ(Next(0), 5.0);
    EXPECT_FALSE(CFilterProperties::HasAnyDirtyValue(variations.GetCurrentProperties()));
    EXPECT_FALSE(CFilterProperties::HasAnyDirtyValue(variations.GetNextProperties()));
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        EXPECT_EQ(ListCount(kind), 0) << kind;
}

TEST_F(VariationsTest, ZeroSamplesAndEqualValuesKeepAListOfZeroSteps)
{
    // With 0 samples the steps come out as 0 instead of a division by zero. The lists stay,
    // because the flags decide whether a kind has one, not the size of its steps.
    WriteParam(1, Current(1));
    variations.GetNextProperties().GetDirtyFlags(kCurvesKind).Get(0).SetDirty();
    variations.ComputeVariations(0);
    EXPECT_EQ(ListCount(kParamsKind), 1);
    EXPECT_EQ(Increment(1), 0.0);
    ASSERT_EQ(ListCount(kCurvesKind), 1);
    EXPECT_EQ(variations.GetVariations(kCurvesKind).Get(0).GetValue(0), 0.0);

    // The flags are still set without a Commit, so a second call computes the lists anew. The
    // flagged curve steps by one over the sample count, here 1 / 8 = 0.125.
    variations.ComputeVariations(8);
    EXPECT_EQ(variations.GetVariations(kCurvesKind).Get(0).GetValue(0), 0.125);
}

TEST_F(VariationsTest, CommitExchangesTheSetsAndTwoCommitsRestoreThem)
{
    // Addresses are compared, not values. Commit exchanges the roles of the two sets, so a
    // reference taken from GetCurrentProperties before a Commit names the next set after it.
    const IConstFilterProperties* current = &variations.GetCurrentProperties();
    const IConstFilterProperties* next =
        &static_cast<const CFilterPropertiesVariations&>(variations).GetNextProperties();
    variations.Commit();
    EXPECT_EQ(&variations.GetCurrentProperties(), next);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Current(i), Next(i));
    variations.Commit();
    EXPECT_EQ(&variations.GetCurrentProperties(), current);
}

TEST_F(VariationsTest, CommitSharesAChangedObjectBetweenTheSets)
{
    auto* item = new Morvo::Core::RefCountItem<const char*, Morvo::Core::CCharString>("new");
    variations.GetNextProperties().GetStringsValues().SetValue(0, *item);
    variations.GetNextProperties().GetDirtyFlags(kStringsKind).Get(0).SetDirty();
    // The next set holds its own reference by now, which is what keeps the plain pointer usable
    // below. After Commit the count of 2 is one reference for each set.
    item->Release();
    variations.Commit();
    EXPECT_EQ(&variations.GetCurrentProperties().GetStringsValues().GetValue(0), item);
    EXPECT_EQ(item->GetRefCount(), 2);
    variations.ReleaseObjects();
}

TEST(CFilterPropertiesVariationsTest, SetupWithDefaultsFlagsOnlyTheCurrentSet)
{
    const FakeFilter filter(2, 1, 0);
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(filter, 2);
    const IConstFilterPropertiesVariations& view = variations;
    // Before the first Commit both sets hold the defaults, but the flags are on the current one
    // only.
    EXPECT_TRUE(CFilterProperties::HasAnyDirtyValue(view.GetCurrentProperties()));
    EXPECT_FALSE(CFilterProperties::HasAnyDirtyValue(view.GetNextProperties()));
    EXPECT_EQ(view.GetCurrentProperties().GetParamsValues().GetValue(1), 2.0);
    EXPECT_EQ(view.GetNextProperties().GetParamsValues().GetValue(1), 2.0);
    EXPECT_STREQ(view.GetNextProperties().GetStringsValues().GetValue(0).GetValue(), "s0");
}

TEST(CFilterPropertiesVariationsTest, ACapacityOfZeroStillReservesTheFirstVector)
{
    const FakeFilter filter(2, 0, 0);
    CFilterPropertiesVariations variations;
    // Unlike SetupWithDefaults, this leaves parameter 1 at 0, so its step is (3 - 0) / 2 = 1.5.
    // The vector spans both parameters though only one was written.
    variations.Setup(filter, 0);
    variations.GetNextProperties().GetParamsValues().SetValue(1, 3.0);
    variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(1).SetDirty();
    variations.ComputeVariations(2);
    const VariationsList& list =
        static_cast<const CFilterPropertiesVariations&>(variations).GetVariations(kParamsKind);
    ASSERT_EQ(list.GetCount(), 1);
    ASSERT_EQ(list.Get(0).GetCount(), 2);
    EXPECT_EQ(list.Get(0).GetValue(1), 1.5);
}

TEST_F(VariationsTest, ACopyKeepsTheRolesAndOutlivesItsSource)
{
    auto source = std::make_unique<CFilterPropertiesVariations>(variations);
    source->Commit(); // the second set is now current
    source->GetNextProperties().GetParamsValues().SetValue(0, 9.0);
    source->GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();

    // A single Commit has exchanged the sets. A copy that lost track of which one is current would
    // ramp from 9 to 1 and give -4 instead of (9 - 1) / 2 = 4.
    CFilterPropertiesVariations copy(*source);
    source.reset();
    copy.ComputeVariations(2);
    ASSERT_EQ(copy.GetVariations(kParamsKind).GetCount(), 1);
    EXPECT_EQ(copy.GetVariations(kParamsKind).Get(0).GetValue(0), 4.0);
    copy.Commit();
    EXPECT_EQ(copy.GetCurrentProperties().GetParamsValues().GetValue(0), 9.0);
    EXPECT_STREQ(copy.GetCurrentProperties().GetStringsValues().GetValue(0).GetValue(), "s0");

    // Writing into the copy leaves the original alone.
    CFilterPropertiesVariations second(variations);
    second.GetNextProperties().GetParamsValues().SetValue(2, 7.0);
    EXPECT_EQ(Next(2), 3.0);
}

TEST_F(VariationsTest, AssignCopiesSetsAndLists)
{
    WriteParam(0, 5.0);
    variations.ComputeVariations(4);
    // The target was never set up, so Assign has to bring the sizes along with the values, flags
    // and lists. The copied step is (5 - 1) / 4 = 1.
    CFilterPropertiesVariations target;
    target.Assign(variations);
    EXPECT_EQ(target.GetVariations(kParamsKind).GetCount(), 1);
    EXPECT_EQ(target.GetVariations(kParamsKind).Get(0).GetValue(0), 1.0);
    EXPECT_EQ(static_cast<const CFilterPropertiesVariations&>(target)
                  .GetNextProperties()
                  .GetParamsValues()
                  .GetValue(0),
              5.0);
    EXPECT_TRUE(CFilterProperties::HasDirtyValue(
        static_cast<const CFilterPropertiesVariations&>(target).GetNextProperties(), kParamsKind));
}

TEST_F(VariationsTest, AdapterWindowsShowOnlyTheChangesOfTheirPart)
{
    // Three instances of a one-parameter filter; only the second changes.
    WriteParam(1, 6.0);
    // The step (6 - 2) / 4 = 1 at index 1 is the only one that is not 0.
    variations.ComputeVariations(4);
    const FakeFilter instance(1, 0, 0);

    CFilterPropertiesVariationsAdapter adapter(variations);
    EXPECT_EQ(adapter.GetVariations(kParamsKind).GetCount(), 1);
    EXPECT_EQ(adapter.GetVariations(kParamsKind).Get(0).GetCount(), 3);

    // This window covers index 0 alone, where the step is 0, so the list reads as empty although
    // the whole one holds a vector.
    adapter.SetInstanceWindows(instance, 0);
    EXPECT_EQ(adapter.GetVariations(kParamsKind).GetCount(), 0);
    EXPECT_EQ(adapter.GetCurrentProperties().GetParamsValues().GetValue(0), 1.0);

    // Index 0 of this window is index 1 of the whole set. Steps, values and flags have to shift
    // together.
    adapter.SetInstanceWindows(instance, 1);
    ASSERT_EQ(adapter.GetVariations(kParamsKind).GetCount(), 1);
    EXPECT_EQ(adapter.GetVariations(kParamsKind).Get(0).GetValue(0), 1.0);
    EXPECT_EQ(adapter.GetNextProperties().GetParamsValues().GetValue(0), 6.0);
    EXPECT_TRUE(adapter.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).IsDirty());

    // A count of -1 does not close the window: from offset 0 it reaches the change at index 1
    // again.
    adapter.SetWindow(kParamsKind, 0, -1);
    EXPECT_EQ(adapter.GetVariations(kParamsKind).GetCount(), 1);
}
