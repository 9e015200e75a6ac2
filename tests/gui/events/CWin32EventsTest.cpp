/*
 * Checks how the typed events decode the message, wParam and lParam of a native event into keys,
 * wheel steps, positions, sizes and buttons. Most tests need no window: they build a
 * CWin32NativeEvent by hand and wrap it. A wrapper refers to that event and does not copy it, so
 * the event has to outlive the wrapper. KeyStateTest opens a window because modifier state comes
 * from injected input and not from the message.
 */
#include "gui/events/CWin32Events.h"

#include "gui/events/CWin32NativeEvent.h"
#include "gui/events/KeyState.h"
#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

using namespace Morvo;
using namespace Morvo::GUI;

namespace
{

// The window is null, which is enough where decoding uses just the message and its two parameters.
CWin32NativeEvent Native(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return CWin32NativeEvent(nullptr, message, wParam, lParam);
}

// Puts a signed delta into the high word: -120 becomes 0xFF88 and then 0xFF880000. The step
// through uint16_t keeps the sign from filling the bits above 31.
uintptr_t WheelDelta(int delta)
{
    return uintptr_t(uint16_t(int16_t(delta))) << 16;
}

TEST(CWin32NativeEventTest, CarriesPointerSizedParametersAndCopiesWithAFreshResult)
{
    int object = 0;
    CWin32NativeEvent event(nullptr, 0x8001, reinterpret_cast<uintptr_t>(&object), intptr_t(-5));
    // A value beyond 32 bits, so a result narrowed to int on the way would fail the comparison
    // below.
    event.SetResult(intptr_t(1) << 40);
    EXPECT_EQ(event.GetWParam(), reinterpret_cast<uintptr_t>(&object));
    EXPECT_EQ(event.GetLParam(), -5);
    EXPECT_EQ(event.GetResult(), intptr_t(1) << 40);
    EXPECT_EQ(&event.GetNativeEvent(), &event);
    // The cast picks the constructor that takes the interface and not the class's own copy
    // constructor. It takes over message and parameters but starts with result 0 in place of the
    // value set above.
    CWin32NativeEvent copy(static_cast<const INativeEvent&>(event));
    EXPECT_EQ(copy.GetMessage(), 0x8001u);
    EXPECT_EQ(copy.GetWParam(), event.GetWParam());
    EXPECT_EQ(copy.GetResult(), 0);
    Private::CEvent plain(event);
    EXPECT_EQ(&plain.GetNativeEvent(), &event);
}

TEST(CWin32NativeEventTest, WordsComeFromTheLowThirtyTwoBits)
{
    // 0xABCD lies above bit 31 and must not show in either word; 0x12345678 splits into 0x5678 and
    // 0x1234.
    const uintptr_t value = (uintptr_t(0xABCD) << 32) | 0x12345678u;
    EXPECT_EQ(LowWord(value), 0x5678);
    EXPECT_EQ(HighWord(value), 0x1234);
}

TEST(CWin32EventsTest, WheelStepsTruncateTowardZero)
{
    const struct
    {
        int delta;
        // One step is 120 units, and the remainder is dropped toward zero. So -119 gives 0, where
        // rounding down would give -1, and -360 gives -3.
        int steps;
    } cases[] = {{-119, 0}, {-120, -1}, {240, 2}, {119, 0}, {-360, -3}};
    for (const auto& c : cases)
    {
        // The shift flag in the low word makes sure that just the high word is read as the delta.
        CWin32NativeEvent native = Native(ws::msg::mouse_wheel, WheelDelta(c.delta) | ws::mk::shift, 0);
        CWin32MouseWheelEvent wheel(native);
        EXPECT_EQ(wheel.GetWheelSteps(), c.steps) << c.delta;
        EXPECT_EQ(&wheel.GetNativeEvent(), &native);
    }
}

TEST(CWin32EventsTest, KeyEventsByMessage)
{
    // In a character message wParam is the character itself, so the code of enter reads as '\r'
    // and the kind is Character, not Return.
    CWin32NativeEvent character = Native(ws::msg::character, ws::key::enter, 1);
    CWin32KeyEvent characterEvent(character);
    EXPECT_EQ(characterEvent.GetKey(), EKeyKind::Character);
    EXPECT_EQ(characterEvent.GetCharacter(), '\r');

    // The repeat count is the low word of lParam, 3 here; the 1 in the high word must not be added
    // to it.
    CWin32NativeEvent down = Native(ws::msg::key_down, ws::key::left, 0x00010003);
    CWin32KeyEvent downEvent(down);
    EXPECT_EQ(downEvent.GetKey(), EKeyKind::Left);
    // A key message has no character, and 0xFF is the answer in that case.
    EXPECT_EQ(downEvent.GetCharacter(), char(0xFF));
    EXPECT_EQ(downEvent.GetRepeatCount(), 3);

    CWin32NativeEvent control = Native(ws::msg::key_up, ws::key::control, 1);
    EXPECT_EQ(CWin32KeyEvent(control).GetKey(), EKeyKind::Other);
}

TEST(CWin32EventsTest, KeyKindTable)
{
    const struct
    {
        // The control key 0x11 and the letter fall to Other. 0x10D shares its low byte with Return
        // and is still Other, so the whole value is compared, not its low byte.
        uintptr_t vk;
        EKeyKind kind;
    } cases[] = {
        {0x0D, EKeyKind::Return}, {0x20, EKeyKind::Space},     {0x09, EKeyKind::Tab},
        {0x1B, EKeyKind::Escape}, {0x10, EKeyKind::Shift},     {0x12, EKeyKind::Alt},
        {0x26, EKeyKind::Up},     {0x28, EKeyKind::Down},      {0x25, EKeyKind::Left},
        {0x27, EKeyKind::Right},  {0x21, EKeyKind::PageUp},    {0x22, EKeyKind::PageDown},
        {0x2E, EKeyKind::Delete}, {0x08, EKeyKind::Backspace}, {0x11, EKeyKind::Other},
        {'A', EKeyKind::Other},   {0x10D, EKeyKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetKeyKind(c.vk), c.kind) << c.vk;
    EXPECT_EQ(GetModifierVirtualKey(EModifierKey::Alt), ws::key::menu);
    EXPECT_EQ(GetModifierVirtualKey(EModifierKey::Shift), ws::key::shift);
    EXPECT_EQ(GetModifierVirtualKey(EModifierKey::Control), ws::key::control);
    // A value that names none of the modifiers above gives 0, not some key.
    EXPECT_EQ(GetModifierVirtualKey(static_cast<EModifierKey>(7)), 0);
}

TEST(CWin32EventsTest, PositionsAreSignedWordsPlusTheOffset)
{
    // Each coordinate is packed into 16 bits and has to be sign-extended when read; taken as
    // unsigned, -5 would come back as 65531.
    const intptr_t lParam = ws::pack_point(ws::Point{-5, -300});
    CWin32NativeEvent move = Native(ws::msg::move, 0, lParam);
    CWin32PositionEvent position(move);
    EXPECT_EQ(position.GetPosition(), Core::C2DPoint(-5, -300));
    // The offset is added to the decoded position: -5 + 10 = 5 and -300 + 1 = -299.
    position.SetOffset(Core::C2DVector(10, 1));
    EXPECT_EQ(position.GetPosition(), Core::C2DPoint(5, -299));

    CWin32NativeEvent mouse = Native(ws::msg::mouse_move, 0, lParam);
    CWin32MouseEvent mouseEvent(mouse);
    mouseEvent.SetOffset(Core::C2DVector(-1, -1));
    EXPECT_EQ(mouseEvent.GetPosition(), Core::C2DPoint(-6, -301));

    CWin32NativeEvent size = Native(ws::msg::size, 0, ws::pack_point(ws::Point{640, 480}));
    EXPECT_EQ(CWin32SizeEvent(size).GetSize(), Core::C2DSize(640, 480));
}

TEST(CWin32EventsTest, EnableCreateAndHotKey)
{
    CWin32NativeEvent on = Native(ws::msg::enable, 1, 0);
    // Being nonzero is not enough: wParam 1 means enabled, while 2 does not.
    CWin32NativeEvent other = Native(ws::msg::enable, 2, 0);
    EXPECT_TRUE(CWin32EnableEvent(on).IsEnabled());
    EXPECT_FALSE(CWin32EnableEvent(other).IsEnabled());

    ws::CreateParams params;
    params.x = -10;
    params.y = 20;
    params.w = 300;
    params.h = 200;
    // The create message's lParam points to this object, which in turn points to params, so both
    // must stay alive until the rectangle is read.
    ws::CreateInfo info{&params};
    CWin32NativeEvent create = Native(ws::msg::create, 0, reinterpret_cast<intptr_t>(&info));
    EXPECT_EQ(CWin32OpenEvent(create).GetCreateRect(), Core::C2DRectangle(-10, 20, 300, 200));
    // A create message without the structure yields a default rectangle and not a read through
    // null.
    CWin32NativeEvent broken = Native(ws::msg::create, 0, 0);
    EXPECT_EQ(CWin32OpenEvent(broken).GetCreateRect(), Core::C2DRectangle());

    // The virtual key is the high word of lParam, 0x41, and the modifiers are the low word, 3. The
    // 7 in wParam goes into neither.
    CWin32NativeEvent hotKey = Native(ws::msg::hot_key, 7, intptr_t(0x00410003));
    CWin32HotKeyEvent hotKeyEvent(hotKey);
    EXPECT_EQ(hotKeyEvent.GetVirtualKey(), 0x41);
    EXPECT_EQ(hotKeyEvent.GetModifiers(), 3);
}

TEST(CWin32EventsTest, MouseButtons)
{
    const struct
    {
        uintptr_t flags;
        // Both extra buttons answer to number 3. The numbers 4 and -1 lie outside the range and
        // give false even with sixteen flag bits set.
        int button;
        bool down;
    } cases[] = {
        {ws::mk::l_button, 0, true},  {ws::mk::r_button, 1, true},  {ws::mk::m_button, 2, true},
        {ws::mk::x_button1, 3, true}, {ws::mk::x_button2, 3, true}, {ws::mk::l_button, 1, false},
        {0xFFFF, 4, false},           {0xFFFF, -1, false},
    };
    for (const auto& c : cases)
    {
        CWin32NativeEvent native = Native(ws::msg::mouse_move, c.flags, 0);
        EXPECT_EQ(CWin32MouseEvent(native).IsButtonDown(static_cast<EMouseButton>(c.button)), c.down)
            << c.flags << " " << c.button;
    }
    // The modifier flags are not buttons.
    CWin32NativeEvent modifiers = Native(ws::msg::mouse_move, ws::mk::shift | ws::mk::control, 0);
    EXPECT_FALSE(CWin32MouseEvent(modifiers).IsAnyButtonDown());
    CWin32NativeEvent extra = Native(ws::msg::mouse_move, ws::mk::x_button2, 0);
    EXPECT_TRUE(CWin32MouseEvent(extra).IsAnyButtonDown());
}

// Leaves all messages to default processing, since the window is needed just as the focus for
// injected keys.
intptr_t PlainProc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(w, code, p1, p2);
}

// Key states come from real input through a focused window.
struct KeyStateTest : testing::Test
{
    ws::test::Session session;
    ws::WindowId window = nullptr;

    void SetUp() override
    {
        ws::ClassDesc desc;
        desc.name = "keys";
        desc.proc = &PlainProc;
        ws::register_class(desc);
        ws::CreateParams params;
        params.class_name = "keys";
        params.style = ws::styles::visible;
        params.w = 100;
        params.h = 100;
        window = ws::create_window(params);
        ws::set_focus(window);
    }
    // The switch outlives a single test, so it is reset here, where it also happens after a
    // failure. Left on, it would make later tests read Alt asynchronously.
    void TearDown() override { SetAltKeyAsyncState(false); }
};

TEST_F(KeyStateTest, ControlIsOtherWhileItsModifierStateFollowsTheKey)
{
    CWin32NativeEvent native(window, ws::msg::key_down, ws::key::control, 1);
    CWin32KeyEvent key(native);
    // The event is itself a key-down of Control, yet the modifier reads as up, because no such key
    // has been injected so far.
    EXPECT_FALSE(key.IsModifierDown(EModifierKey::Control));
    ws::input::key(ws::key::control, true);
    // The key state follows input that has been retrieved, so the injected key counts from this
    // pump on.
    ws::pump();
    EXPECT_EQ(key.GetKey(), EKeyKind::Other);
    EXPECT_TRUE(key.IsModifierDown(EModifierKey::Control));
    EXPECT_FALSE(key.IsModifierDown(EModifierKey::Shift));
    // A value outside the enumeration is reported as not pressed.
    EXPECT_FALSE(key.IsModifierDown(static_cast<EModifierKey>(9)));
    CWin32NativeEvent mouse(window, ws::msg::mouse_move, 0, 0);
    EXPECT_TRUE(CWin32MouseEvent(mouse).IsModifierDown(EModifierKey::Control));
    ws::input::key(ws::key::control, false);
    ws::pump();
    EXPECT_FALSE(key.IsModifierDown(EModifierKey::Control));
}

TEST_F(KeyStateTest, TheAltSwitchReadsTheAsynchronousState)
{
    CWin32NativeEvent native(window, ws::msg::mouse_wheel, 0, 0);
    CWin32MouseWheelEvent wheel(native);
    ws::input::key(ws::key::menu, true); // injected, not yet retrieved
    EXPECT_FALSE(IsAltKeyAsyncState());
    // With the switch off, Alt follows retrieved input like the other modifiers, so the key still
    // in the queue is not seen.
    EXPECT_FALSE(wheel.IsModifierDown(EModifierKey::Alt));
    SetAltKeyAsyncState(true);
    EXPECT_TRUE(wheel.IsModifierDown(EModifierKey::Alt));
    ws::input::key(ws::key::shift, true);
    EXPECT_FALSE(wheel.IsModifierDown(EModifierKey::Shift)); // only Alt reads asynchronously
    // Both keys are released and the queue is emptied, so neither a pressed key nor a waiting
    // message is left behind.
    ws::input::key(ws::key::menu, false);
    ws::input::key(ws::key::shift, false);
    ws::pump();
}

} // namespace
