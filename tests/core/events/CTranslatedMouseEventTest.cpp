/*
 * Checks a mouse event that wraps another one, adds an offset to its position and passes other
 * questions on to it. The wrapper refers to its source and does not copy it, so a later change of
 * the source shows through. A fake source supplies settable answers and records which key and
 * button it was asked about, which shows that arguments arrive unchanged.
 */
#include "core/events/CTranslatedMouseEvent.h"

#include "core/events/INativeEvent.h"

#include <gtest/gtest.h>

using namespace Morvo::Core;
using namespace Morvo::GUI;
using Morvo::GUI::Private::CTranslatedMouseEvent;

namespace
{
// Its answers are fixed; the tests use just its address, to see that the wrapper hands out the
// source's own native event.
class FakeNativeEvent : public INativeEvent
{
public:
    uint32_t GetMessage() const override { return 0; }
    uintptr_t GetWParam() const override { return 0; }
    intptr_t GetLParam() const override { return 0; }
    ws::WindowId GetWindowHandle() const override { return nullptr; }
    intptr_t GetResult() const override { return 0; }
    void SetResult(intptr_t) override {}
};

// A source whose answers a test sets and whose questions it records.
class FakeMouseEvent : public IMouseEvent
{
public:
    INativeEvent& GetNativeEvent() override { return native; }
    C2DPoint GetPosition() const override { return position; }
    bool IsModifierDown(EModifierKey key) const override
    {
        // Recorded and compared as plain integers, so values outside the enum work too. The fields
        // are mutable because the questions are const.
        lastKey = static_cast<int>(key);
        return static_cast<int>(key) == heldKey;
    }
    bool IsButtonDown(EMouseButton button) const override
    {
        lastButton = static_cast<int>(button);
        return static_cast<int>(button) == heldButton;
    }
    bool IsAnyButtonDown() const override { return heldButton >= 0; }

    FakeNativeEvent native;
    C2DPoint position{15, 25};
    // -1 means that nothing is held; IsAnyButtonDown takes zero and above as a held button.
    int heldKey = -1;
    int heldButton = -1;
    // Starts at a value that no test asks about, so a question that never arrived would show.
    mutable int lastKey = -100;
    mutable int lastButton = -100;
};
} // namespace

TEST(CTranslatedMouseEventTest, NewEventAnswersTheSourcePosition)
{
    FakeMouseEvent source;
    CTranslatedMouseEvent event(source);
    EXPECT_EQ(event.GetOffset(), C2DVector(0, 0));
    EXPECT_EQ(event.GetPosition(), C2DPoint(15, 25));
}

TEST(CTranslatedMouseEventTest, PositionIsTheSourcePositionOfTheMomentPlusTheOffset)
{
    FakeMouseEvent source;
    CTranslatedMouseEvent event(source);
    event.SetOffset({-10, -20});
    // Read through the base interface, so the call must reach the translated position by virtual
    // dispatch: 15 - 10 = 5 and 25 - 20 = 5.
    const IPositionEvent& positioned = event;
    EXPECT_EQ(positioned.GetPosition(), C2DPoint(5, 5));
    // The source is read at each call: 3 - 10 = -7 and 4 - 20 = -16, with no clamping at zero.
    source.position = {3, 4}; // left of and above the widget: passed on negative
    EXPECT_EQ(positioned.GetPosition(), C2DPoint(-7, -16));
}

TEST(CTranslatedMouseEventTest, ForwardsEveryOtherQuestionUnchanged)
{
    FakeMouseEvent source;
    CTranslatedMouseEvent translated(source);
    // An offset is set to show that it has no effect on the questions below.
    translated.SetOffset({100, 100});
    IMouseEvent& event = translated;

    EXPECT_EQ(&event.GetNativeEvent(), &source.native);
    EXPECT_FALSE(event.IsAnyButtonDown());

    source.heldKey = 1;
    source.heldButton = 2;
    EXPECT_TRUE(event.IsModifierDown(EModifierKey::Shift));
    EXPECT_FALSE(event.IsModifierDown(EModifierKey::Control));
    EXPECT_TRUE(event.IsButtonDown(EMouseButton::Middle));
    EXPECT_FALSE(event.IsButtonDown(EMouseButton::Left));
    EXPECT_TRUE(event.IsAnyButtonDown());

    // Values the source does not know reach it as they are.
    source.heldKey = 42;
    EXPECT_TRUE(event.IsModifierDown(static_cast<EModifierKey>(42)));
    // -7 does not match the held button 2, so the answer is false, but the question must still
    // reach the source.
    EXPECT_FALSE(event.IsButtonDown(static_cast<EMouseButton>(-7)));
    EXPECT_EQ(source.lastKey, 42);
    EXPECT_EQ(source.lastButton, -7);
}

TEST(CTranslatedMouseEventTest, CopiesShareTheSourceButNotTheOffset)
{
    FakeMouseEvent source;
    CTranslatedMouseEvent original(source);
    original.SetOffset({1, 1});
    CTranslatedMouseEvent copy(original);
    // The copy starts with the offset of the original: 15 + 1 and 25 + 1.
    EXPECT_EQ(copy.GetPosition(), C2DPoint(16, 26));

    copy.SetOffset({-15, -25});
    EXPECT_EQ(copy.GetPosition(), C2DPoint(0, 0));
    // The new offset of the copy must not reach the original.
    EXPECT_EQ(original.GetPosition(), C2DPoint(16, 26));
    EXPECT_EQ(&copy.GetNativeEvent(), &source.native);
}

TEST(CTranslatedMouseEventTest, ReleasingItLeavesTheSourceUsable)
{
    FakeMouseEvent source;
    // Deleted through the base interface, which needs a virtual destructor. The source is on the
    // stack, so the wrapper must not delete it.
    IEvent* event = new CTranslatedMouseEvent(source);
    delete event;
    EXPECT_EQ(source.GetPosition(), C2DPoint(15, 25));
    EXPECT_EQ(&source.GetNativeEvent(), &source.native);
}
