/*
 * Checks value vectors whose slots hold something other than what they return: counted item
 * pointers, owned text or plain pointers, each read back as an item, a C string or an object. It
 * also checks the adapters that show a source, or a window of it, without copying. Reference
 * counts and addresses tell sharing from copying.
 */
#include "core/containers/ValueVector.h"
#include "core/containers/CDirty.h"
#include "core/containers/TConstValueVectorAdapter.h"
#include "core/containers/TConstVectorAdapter.h"
#include "core/containers/TDynamicCollection.h"
#include "core/containers/TPointersValueVector.h"

#include <gtest/gtest.h>

using namespace Morvo::Containers;
using namespace Morvo::Core;

namespace
{
using TextItem = RefCountItem<const char*, CCharString>;
using TextItems = ValueVector<IRefCountItem<const char*>&, RefCountItemPtr<const char*>>;
} // namespace

TEST(ValueVectorTest, ItemSlotsShareItemsAndReadEmptyWhenUnset)
{
    TextItems items(2);
    EXPECT_TRUE(IsEmptyItem(items.GetValue(1)));
    EXPECT_EQ(items.GetValue(1).GetValue(), nullptr);

    // A new item starts with one reference, held here by the test; the slot adds a second and the
    // copied vector a third.
    auto* item = new TextItem("a");
    items.SetValue(0, *item);
    {
        TextItems copy(items);
        EXPECT_EQ(item->GetRefCount(), 3);
        EXPECT_TRUE(IsEmptyItem(copy.GetValue(1)));
    }
    EXPECT_EQ(item->GetRefCount(), 2);

    // Growing by reallocation keeps the items and adds empty slots.
    items.SetCount(5);
    EXPECT_EQ(&items.GetValue(0), item);
    EXPECT_TRUE(IsEmptyItem(items.GetValue(4)));
    items.ReleaseValue(0);
    // Just the test's own reference is left, and the Release below gives it up.
    EXPECT_EQ(item->GetRefCount(), 1);
    item->Release();
}

TEST(ValueVectorTest, TextVectorKeepsOwnCopies)
{
    ValueVector<const char*, CCharString> texts(1);
    // An unset text slot reads as an empty string, not as null.
    EXPECT_STREQ(texts.GetValue(0), "");
    char buffer[] = "abc";
    texts.SetValue(0, buffer);
    // The slot must hold its own text, so changing the caller's buffer has no effect on it.
    buffer[0] = 'x';
    EXPECT_STREQ(texts.GetValue(0), "abc");
}

TEST(ValueVectorTest, PointersVectorYieldsTheDesignatedObjects)
{
    const double a = 1.5, b = 2.5;
    TPointersValueVector<const double> values(2);
    values.SetPointer(0, &a);
    values.SetValue(1, b);
    // Copying carries the pointers over, so both vectors yield the same two objects.
    const TPointersValueVector<const double> copy(values);
    EXPECT_EQ(&copy.GetValue(0), &a);
    EXPECT_EQ(&copy.GetValue(1), &b);
}

TEST(ValueVectorTest, AdaptersShowAWindowOrTheWholeSource)
{
    const double values[] = {1.0, 2.0, 3.0, 4.0};
    TPointersValueVector<const double> source(4);
    for (int i = 0; i < 4; ++i)
        source.SetPointer(i, &values[i]);

    TConstValueVectorAdapter<const double&> view(&source);
    EXPECT_EQ(view.GetCount(), 4);
    view.SetWindow(2, 2);
    EXPECT_EQ(view.GetCount(), 2);
    // The window starts at source index 2, so index 1 in it is source index 3.
    EXPECT_EQ(view.GetValue(1), 4.0);
    EXPECT_EQ(TConstValueVectorAdapter<double>().GetCount(), 0);

    Morvo::CoreUtilities::TDynamicCollection<CDirty, IDirty> flags(3);
    flags.Get(2).SetDirty();
    TConstVectorAdapter<IDirty> flagView(&flags, 1, -1);
    EXPECT_EQ(flagView.GetCount(), 3); // -1 takes the source's count as it is
    // The view starts at source index 1, so its index 1 reaches flag 2, the one set dirty above.
    EXPECT_TRUE(flagView.Get(1).IsDirty());
}
