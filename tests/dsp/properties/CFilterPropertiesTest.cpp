/*
 * Checks how filter properties keep parameter numbers, reference-counted strings and curves, and a
 * dirty flag for each slot. A FakeFilter supplies slot counts and defaults; reference counts and
 * the number of live CountingFunction objects then show who holds an item and when it dies. The
 * adapter test reads the same kind of source through a window that covers one instance.
 */
#include "FakeFilter.h"

#include "core/containers/EmptyRefCountItem.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/CFilterPropertiesAdapter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Morvo::Audio::DSP;
using DspTests::CountingFunction;
using DspTests::FakeFilter;
using Morvo::Core::IsEmptyItem;
using Morvo::Core::OwnedPtr;
using Morvo::Core::RefCountItem;

namespace
{
using FunctionItem = RefCountItem<const Morvo::Math::IFunction&, OwnedPtr<Morvo::Math::IFunction>>;

// The caller owns the one reference the new item starts with and must Release it. The item owns
// its function, so CountingFunction::live drops when the last reference goes.
CurveItem* NewCurveItem(double value)
{
    return new FunctionItem(new CountingFunction(value));
}

// A kind without slots passes, since the loop finds no clean flag.
bool AllFlagsSet(const IConstFilterProperties& properties, int kind)
{
    const ConstDirtyFlags& flags = properties.GetDirtyFlags(kind);
    for (int i = 0; i < flags.GetCount(); ++i)
        if (!flags.Get(i).IsDirty())
            return false;
    return true;
}
} // namespace

TEST(CFilterPropertiesTest, SetDefaultsSetsEveryFlagAndHoldsEachNewItemOnce)
{
    // The arguments count parameters, strings and curves. The defaults are 1.0 and 2.0, "s0", and
    // curves that evaluate to 10.0 and 11.0.
    const FakeFilter filter(2, 1, 2);
    const int functionsBefore = CountingFunction::live;
    CFilterProperties properties;
    properties.SetDefaults(filter);

    EXPECT_EQ(properties.GetParamsValues().GetCount(), 2);
    EXPECT_EQ(properties.GetParamsValues().GetValue(1), 2.0);
    EXPECT_STREQ(properties.GetStringsValues().GetValue(0).GetValue(), "s0");
    // A count of 1 means the properties hold the only reference. If the creation reference were
    // left behind it would be 2, and the item would never be freed.
    EXPECT_EQ(properties.GetStringsValues().GetValue(0).GetRefCount(), 1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(properties.GetCurvesValues().GetValue(i).GetRefCount(), 1);
        EXPECT_EQ(properties.GetCurvesValues().GetValue(i).GetValue().Evaluate(0.0), 10.0 + i);
    }
    EXPECT_EQ(CountingFunction::live, functionsBefore + 2);
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        EXPECT_TRUE(AllFlagsSet(properties, kind)) << kind;
    EXPECT_TRUE(CFilterProperties::HasAnyDirtyValue(properties));
    // This filter has no surfaces, so the loop above passes for that kind while no dirty value is
    // found here.
    EXPECT_FALSE(CFilterProperties::HasDirtyValue(properties, kSurfacesKind));

    // A second round replaces the items: the first ones are gone.
    properties.SetDefaults(filter);
    EXPECT_EQ(CountingFunction::live, functionsBefore + 2);
}

TEST(CFilterPropertiesTest, SetValueCountsReferencesWithoutComparing)
{
    CFilterProperties properties;
    // Resize fills new curve slots with the shared empty item, so they can be read before a curve
    // is stored.
    properties.Resize(FakeFilter(0, 0, 1));
    EXPECT_TRUE(IsEmptyItem(properties.GetCurvesValues().GetValue(0)));

    const int before = CountingFunction::live;
    CurveItem* first = NewCurveItem(1.0);
    properties.GetCurvesValues().SetValue(0, *first);
    EXPECT_EQ(first->GetRefCount(), 2);
    // Storing the item that is already in the slot must gain and drop one reference, leaving 2:
    // one for the slot and one for the test.
    properties.GetCurvesValues().SetValue(0, *first);
    EXPECT_EQ(first->GetRefCount(), 2);

    // The value equals that of the first item, yet the slot must take this one and let the first
    // go.
    CurveItem* second = NewCurveItem(1.0);
    properties.GetCurvesValues().SetValue(0, *second);
    EXPECT_EQ(first->GetRefCount(), 1);
    // This was the last reference to the first item, so its function dies and only the second
    // remains alive.
    first->Release();
    EXPECT_EQ(CountingFunction::live, before + 1);
    // From here the slot alone keeps the second item alive.
    second->Release();
    EXPECT_EQ(&properties.GetCurvesValues().GetValue(0), second);

    // Storing the empty item empties the slot.
    properties.GetCurvesValues().SetValue(
        0, Morvo::Core::CEmptyRefCountItem<const Morvo::Math::IFunction&>::Instance());
    EXPECT_EQ(CountingFunction::live, before);
    EXPECT_TRUE(IsEmptyItem(properties.GetCurvesValues().GetValue(0)));
}

TEST(CFilterPropertiesTest, CopySharesItemsAndReleaseObjectsLeavesTheSourceReadable)
{
    const FakeFilter filter(1, 1, 1);
    CFilterProperties source;
    source.SetDefaults(filter);
    // SetDefaults leaves the flags set, so they are cleared and one is marked to give the copy a
    // distinct state to carry over.
    source.ClearDirtyFlags();
    source.GetDirtyFlags(kParamsKind).Get(0).SetDirty();

    CFilterProperties copy(source);
    EXPECT_EQ(&copy.GetCurvesValues().GetValue(0), &source.GetCurvesValues().GetValue(0));
    EXPECT_EQ(source.GetCurvesValues().GetValue(0).GetRefCount(), 2);
    EXPECT_EQ(source.GetStringsValues().GetValue(0).GetRefCount(), 2);
    EXPECT_TRUE(copy.GetDirtyFlags(kParamsKind).Get(0).IsDirty());

    // Only strings and curves are given up. Slot counts, parameter numbers and dirty flags stay,
    // and the copy drops just its own references, so the counts in the source fall from 2 to 1.
    copy.ReleaseObjects();
    EXPECT_EQ(copy.GetCurvesValues().GetCount(), 1);
    EXPECT_TRUE(IsEmptyItem(copy.GetCurvesValues().GetValue(0)));
    EXPECT_TRUE(IsEmptyItem(copy.GetStringsValues().GetValue(0)));
    EXPECT_EQ(copy.GetStringsValues().GetValue(0).GetValue(), nullptr);
    EXPECT_EQ(copy.GetParamsValues().GetValue(0), 1.0);
    EXPECT_TRUE(copy.GetDirtyFlags(kParamsKind).Get(0).IsDirty());
    EXPECT_EQ(source.GetCurvesValues().GetValue(0).GetRefCount(), 1);
    EXPECT_EQ(source.GetCurvesValues().GetValue(0).GetValue().Evaluate(0.0), 10.0);

    // Assignment through the interface shares again.
    copy.Assign(static_cast<const IConstFilterProperties&>(source));
    EXPECT_EQ(source.GetStringsValues().GetValue(0).GetRefCount(), 2);
}

TEST(CFilterPropertiesTest, ResizeKeepsValuesAndFlagsAndAddsEmptySlots)
{
    CFilterProperties properties;
    properties.SetDefaults(FakeFilter(1, 1, 0));
    properties.Resize(FakeFilter(2, 2, 0));
    EXPECT_EQ(properties.GetParamsValues().GetValue(0), 1.0);
    EXPECT_TRUE(properties.GetDirtyFlags(kParamsKind).Get(0).IsDirty());
    // The old slot keeps the flag that SetDefaults set, while the added one starts clean: growing
    // does not count as a change.
    EXPECT_FALSE(properties.GetDirtyFlags(kParamsKind).Get(1).IsDirty());
    EXPECT_STREQ(properties.GetStringsValues().GetValue(0).GetValue(), "s0");
    EXPECT_TRUE(IsEmptyItem(properties.GetStringsValues().GetValue(1)));
    EXPECT_EQ(properties.GetDirtyFlags(kStringsKind).GetCount(), 2);
}

TEST(CFilterPropertiesAdapterTest, WindowsShowOneInstanceOfTheSource)
{
    // Two instances of a filter with two parameters and one string.
    CFilterProperties source;
    source.SetDefaults(FakeFilter(4, 2, 0));
    source.ClearDirtyFlags();
    // Index 2 is the first parameter of the second instance, since each instance takes two.
    source.GetDirtyFlags(kParamsKind).Get(2).SetDirty();

    // Before a window is set, the adapter shows the whole source.
    CFilterPropertiesAdapter adapter(source);
    EXPECT_EQ(adapter.GetParamsValues().GetCount(), 4);
    EXPECT_EQ(adapter.GetParamsValues().GetValue(3), 4.0);
    EXPECT_EQ(adapter.GetDirtyFlags(kSurfacesKind).GetCount(), 0);

    const FakeFilter instance(2, 1, 0);
    // The window starts at the instance index times the instance's own counts: parameter 0 is
    // source slot 1 * 2 + 0 = 2, holding 3.0, and string 0 is slot 1.
    adapter.SetInstanceWindows(instance, 1);
    EXPECT_EQ(adapter.GetParamsValues().GetCount(), 2);
    EXPECT_EQ(adapter.GetParamsValues().GetValue(0), 3.0);
    EXPECT_TRUE(adapter.GetDirtyFlags(kParamsKind).Get(0).IsDirty());
    EXPECT_STREQ(adapter.GetStringsValues().GetValue(0).GetValue(), "s1");
    EXPECT_TRUE(CFilterProperties::HasDirtyValue(adapter, kParamsKind));

    // This window covers parameters 0 and 1, both clean. The flag at index 2 is still set in the
    // source but lies outside the view.
    adapter.SetInstanceWindows(instance, 0);
    EXPECT_FALSE(CFilterProperties::HasAnyDirtyValue(adapter));
}
