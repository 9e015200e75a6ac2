/*
 * Checks three forms of a value holder that announces changes through an event provider: plain
 * values, objects held as clones, and texts. A counting listener is attached first, so the count
 * after a step shows whether that step fired. The object and text parts also check who owns what
 * is held, by counting live objects and comparing addresses.
 */
#include "core/events/TValue.h"
#include "core/events/CEventProvider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvo::Core;

namespace
{
struct Counter : ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};
} // namespace

TEST(TValueTest, FiresOnlyWhenTheValueChanges)
{
    TValue<double, CEventProvider> value(0.5);
    Counter changes;
    value.GetValueChangedEvent()->AddListener(changes);

    value.SetValue(0.5);
    EXPECT_EQ(changes.count, 0);
    value.SetValue(1.0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(value.GetValue(), 1.0);
    value.SetValue(NAN);
    value.SetValue(NAN); // NaN never equals: fires again
    EXPECT_EQ(changes.count, 3);

    TValue<int, CEventProvider> count;
    count.GetValueChangedEvent()->AddListener(changes);
    // Setting 0 fires nothing because a default-built int value already holds 0.
    count.SetValue(0);
    EXPECT_EQ(changes.count, 3);
}

namespace
{
// A cloneable object whose instances are counted.
struct Shape
{
    explicit Shape(int size) : size(size) { ++live; }
    Shape(const Shape& other) : size(other.size) { ++live; }
    virtual ~Shape() { --live; }
    virtual Shape* Clone() const { return new Shape(*this); }
    int size;
    static inline int live = 0;
};
} // namespace

TEST(TValueTest, ObjectValueKeepsClonesAndFiresOnEverySet)
{
    {
        TValue<const Shape&, CEventProvider> value;
        Counter changes;
        value.GetValueChangedEvent()->AddListener(changes);
        EXPECT_EQ(value.Get(), nullptr);

        Shape mine(2);
        value.SetValue(mine);
        value.SetValue(mine);
        EXPECT_EQ(changes.count, 2);
        EXPECT_NE(value.Get(), &mine);
        EXPECT_EQ(value.GetValue().size, 2);
        // Two are alive, mine and one clone: the second SetValue left no earlier clone behind.
        EXPECT_EQ(Shape::live, 2);

        // Borrowing deletes the held clone and stores the address of mine, which the value must
        // not delete; so the Adopt below leaves mine intact.
        value.Borrow(&mine);
        EXPECT_EQ(Shape::live, 1);
        EXPECT_FALSE(value.IsOwned());
        value.Adopt(new Shape(5));
        EXPECT_EQ(value.GetValue().size, 5);
        EXPECT_EQ(mine.size, 2);
        value.Clear();
        EXPECT_EQ(value.Get(), nullptr);
        // Borrow, Adopt and Clear fired nothing; the two events are those of the SetValue calls.
        EXPECT_EQ(changes.count, 2);
        value.Adopt(new Shape(6));
        value.GetValueChangedEvent()->RemoveListener(&changes);
    }
    // mine has gone with the scope, and so has the adopted Shape(6), deleted by the value's
    // destructor.
    EXPECT_EQ(Shape::live, 0);
}

TEST(TValueTest, TextValueCopiesDifferentTextsOnly)
{
    TValue<const char*, CEventProvider> value;
    Counter changes;
    value.GetValueChangedEvent()->AddListener(changes);
    EXPECT_EQ(value.GetValue(), nullptr);

    value.SetValue(nullptr);
    EXPECT_EQ(changes.count, 0);
    char text[] = "drive";
    value.SetValue(text);
    EXPECT_NE(value.GetValue(), text);
    EXPECT_STREQ(value.GetValue(), "drive");
    value.SetValue("drive");
    EXPECT_EQ(changes.count, 1);
    value.SetValue("");
    EXPECT_EQ(changes.count, 2);

    // A lent text is held as it is; adopting fires when the text differs or
    // the held one was lent.
    value.Adopt(text, false);
    EXPECT_EQ(value.GetValue(), text);
    EXPECT_EQ(changes.count, 3);
    value.Adopt(text, false);
    EXPECT_EQ(changes.count, 4);
    // The lent text already reads the same, so nothing is copied or fired and the pointer stays on
    // the caller's buffer; the null after it is a change and brings the count to 5.
    value.SetValue("drive");
    EXPECT_EQ(value.GetValue(), text);
    value.SetValue(nullptr);
    EXPECT_EQ(value.GetValue(), nullptr);
    EXPECT_EQ(changes.count, 5);
    value.GetValueChangedEvent()->RemoveListener(&changes);
}
