/*
 * Tests two kinds of event target: native ones, which pass selected operations to a window
 * procedure, and forwarding ones, which pass calls to a handler or do nothing when they have none.
 * RecordingProc takes the place of the procedure and logs each message, so the length of its log
 * tells which operations got through. The typed events wrap one CWin32NativeEvent, which has to
 * outlive them. WantsKey works differently from the other operations: the native target queries
 * the procedure for its dialog code and decides from the answer.
 */
#include "gui/events/CNativeTargets.h"

#include "gui/events/CForwardingTargets.h"
#include "gui/events/CWin32Events.h"
#include "gui/events/CWin32NativeEvent.h"
#include "ws/codes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvo;
using namespace Morvo::GUI;

namespace
{

// Records what reaches default processing and answers get_dlg_code.
struct RecordingProc : IWindowProc
{
    // Becomes the result of a get_dlg_code query; for other messages the event's result is left
    // alone.
    intptr_t dialogCode = 0;
    std::vector<uint32_t> messages;
    // The wParam of each get_dlg_code query, kept so that a test can see which key was asked
    // about.
    std::vector<uintptr_t> dialogKeys;

    void WindowProc(INativeEvent& event) override
    {
        messages.push_back(event.GetMessage());
        if (event.GetMessage() == ws::msg::get_dlg_code)
        {
            dialogKeys.push_back(event.GetWParam());
            event.SetResult(dialogCode);
        }
    }
};

using ws::dlgc::button;
using ws::dlgc::default_push_button;
using ws::dlgc::has_set_sel;
using ws::dlgc::radio_button;
using ws::dlgc::undefault_push_button;
using ws::dlgc::want_all_keys;
using ws::dlgc::want_arrows;
using ws::dlgc::want_chars;
using ws::dlgc::want_tab;

// The decision depends on nothing but the code and the key, so the rules can be tabled without a
// window or an event.
TEST(CNativeKeyboardTargetTest, WantsKeyFollowsTheDialogCode)
{
    // want_all_keys claims even Escape and unclassified keys. has_set_sel claims characters,
    // arrows and unclassified keys but leaves Return, Escape and Tab to the dialog; Tab needs
    // want_tab as well. Return goes to a default push button and not to an undefault one.
    // want_arrows covers the arrows but neither Tab nor Escape, and PageUp stays unclaimed even
    // with arrows, tab and chars combined.
    const struct
    {
        intptr_t code;
        EKeyKind key;
        // Space is judged apart from other characters: button, undefault_push_button and
        // radio_button each claim it, while want_chars alone does not.
        bool wanted;
    } cases[] = {
        {want_all_keys, EKeyKind::Escape, true},
        {want_all_keys, EKeyKind::Other, true},
        {has_set_sel, EKeyKind::Return, false},
        {has_set_sel, EKeyKind::Escape, false},
        {has_set_sel, EKeyKind::Tab, false},
        {has_set_sel | want_tab, EKeyKind::Tab, true},
        {has_set_sel, EKeyKind::Left, true},
        {has_set_sel, EKeyKind::Character, true},
        {has_set_sel, EKeyKind::Other, true},
        {want_chars, EKeyKind::Character, true},
        {0, EKeyKind::Character, false},
        {default_push_button, EKeyKind::Return, true},
        {undefault_push_button, EKeyKind::Return, false},
        {button, EKeyKind::Space, true},
        {undefault_push_button, EKeyKind::Space, true},
        {radio_button, EKeyKind::Space, true},
        {want_chars, EKeyKind::Space, false},
        {want_tab, EKeyKind::Tab, true},
        {want_arrows, EKeyKind::Tab, false},
        {want_arrows, EKeyKind::Up, true},
        {want_arrows, EKeyKind::Right, true},
        {0, EKeyKind::Down, false},
        {want_arrows | want_tab | want_chars, EKeyKind::PageUp, false},
        {want_arrows, EKeyKind::Escape, false},
    };
    // The loop uses EXPECT and prints code and key, so one wrong row is identified and the
    // remaining rows still run.
    for (const auto& c : cases)
        EXPECT_EQ(CNativeKeyboardTarget::WantsKeyWithCode(c.code, c.key), c.wanted)
            << "code " << c.code << " key " << int(c.key);
}

TEST(CNativeKeyboardTargetTest, AsksTheWindowForItsCodeWithTheKey)
{
    RecordingProc proc;
    proc.dialogCode = want_tab;
    CNativeKeyboardTarget target(proc);
    CWin32NativeEvent native(nullptr, ws::msg::key_down, ws::key::tab, 1);
    CWin32KeyEvent key(native);
    // WantsKey sends get_dlg_code through the procedure with the event's virtual key as wParam.
    // The want_tab in the answer then claims the Tab key.
    EXPECT_TRUE(target.WantsKey(key));
    ASSERT_EQ(proc.dialogKeys.size(), 1u);
    EXPECT_EQ(proc.dialogKeys[0], ws::key::tab);
    EXPECT_EQ(native.GetResult(), 0); // the query is an event of its own
}

TEST(CNativeTargetsTest, PassExactlyTheirListedOperationsToTheProcedure)
{
    RecordingProc proc;
    // The wrappers share this one event. Its message number serves as a marker that can be
    // recognised in the recorded list at the end.
    CWin32NativeEvent native(nullptr, 0x1234, 0, 0);
    CWin32MouseEvent mouse(native);
    CWin32MouseWheelEvent wheel(native);
    CWin32KeyEvent key(native);
    CWin32HotKeyEvent hotKey(native);
    CWin32SizeEvent size(native);
    CWin32PositionEvent move(native);
    CWin32EnableEvent enable(native);
    CWin32OpenEvent create(native);
    Private::CEvent plain(native);

    CNativeMouseTarget mouseTarget(proc);
    // These four operations do not reach the procedure, so the log is still empty after them. The
    // ten that follow are passed on, which gives the count of 10.
    mouseTarget.OnLeftClick(mouse);
    mouseTarget.OnRightClick(mouse);
    mouseTarget.OnMouseEnter(mouse);
    mouseTarget.OnMouseDrag(mouse);
    EXPECT_TRUE(proc.messages.empty());
    mouseTarget.OnLeftButtonDown(mouse);
    mouseTarget.OnLeftButtonUp(mouse);
    mouseTarget.OnLeftDoubleClick(mouse);
    mouseTarget.OnRightButtonDown(mouse);
    mouseTarget.OnRightButtonUp(mouse);
    mouseTarget.OnRightDoubleClick(mouse);
    mouseTarget.OnMouseMove(mouse);
    mouseTarget.OnMouseHover(mouse);
    mouseTarget.OnMouseLeave(plain);
    mouseTarget.OnMouseWheel(wheel);
    EXPECT_EQ(proc.messages.size(), 10u);

    // The log is emptied between targets so that each count covers one target alone.
    proc.messages.clear();
    CNativeKeyboardTarget keyboardTarget(proc);
    keyboardTarget.OnKeyDown(key);
    keyboardTarget.OnKeyUp(key);
    keyboardTarget.OnHotKey(hotKey);
    keyboardTarget.OnSetFocus(plain);
    keyboardTarget.OnKillFocus(plain);
    EXPECT_EQ(proc.messages.size(), 5u);

    proc.messages.clear();
    CNativeWidgetEventsHandler events(proc);
    // OnCreate answers true without asking the procedure, and OnOtherEvent is dropped. The six
    // calls after the check each arrive with the marker message.
    EXPECT_TRUE(events.OnCreate(create));
    events.OnOtherEvent(plain);
    EXPECT_TRUE(proc.messages.empty());
    events.OnDestroy(plain);
    events.OnSize(size);
    events.OnMove(move);
    events.OnEnable(enable);
    events.OnOtherBaseEvent(plain);
    events.ForwardEvent(plain);
    EXPECT_EQ(proc.messages, std::vector<uint32_t>(6, 0x1234u));
}

// Counts what reaches a handler behind a forwarding target.
struct CountingHandler : CNativeWidgetEventsHandler, IMouseTarget, IKeyboardTarget
{
    RecordingProc proc;
    int calls = 0;
    // The result of OnCreate and WantsKey, the two operations that return something. Changing it
    // lets a test tell a forwarded answer from one the target made up itself.
    bool answer = true;

    CountingHandler() : CNativeWidgetEventsHandler(proc) {}
    // The comma operator counts the call first and then returns answer. OnDestroy and
    // OnOtherBaseEvent are not overridden, so they run the base's native default and show up in
    // proc.messages instead of calls.
    bool OnCreate(IWindowCreateEvent&) override { return ++calls, answer; }
    void OnLeftButtonDown(IMouseEvent&) override { ++calls; }
    void OnLeftButtonUp(IMouseEvent&) override { ++calls; }
    void OnLeftClick(IMouseEvent&) override { ++calls; }
    void OnLeftDoubleClick(IMouseEvent&) override { ++calls; }
    void OnRightButtonDown(IMouseEvent&) override { ++calls; }
    void OnRightButtonUp(IMouseEvent&) override { ++calls; }
    void OnRightClick(IMouseEvent&) override { ++calls; }
    void OnRightDoubleClick(IMouseEvent&) override { ++calls; }
    void OnMouseEnter(IMouseEvent&) override { ++calls; }
    void OnMouseMove(IMouseEvent&) override { ++calls; }
    void OnMouseHover(IMouseEvent&) override { ++calls; }
    void OnMouseLeave(IEvent&) override { ++calls; }
    void OnMouseDrag(IMouseEvent&) override { ++calls; }
    void OnMouseWheel(IMouseWheelEvent&) override { ++calls; }
    void OnKeyDown(IKeyEvent&) override { ++calls; }
    void OnKeyUp(IKeyEvent&) override { ++calls; }
    void OnHotKey(IHotKeyEvent&) override { ++calls; }
    bool WantsKey(IKeyEvent&) override { return ++calls, answer; }
    void OnSetFocus(IEvent&) override { ++calls; }
    void OnKillFocus(IEvent&) override { ++calls; }
};

// Calls fourteen mouse operations once each. A test that counts calls relies on that number, so a
// line added here changes the counts expected below.
template <class Target>
void CallAllMouse(Target& target, IMouseEvent& mouse, IMouseWheelEvent& wheel, IEvent& plain)
{
    target.OnLeftButtonDown(mouse);
    target.OnLeftButtonUp(mouse);
    target.OnLeftClick(mouse);
    target.OnLeftDoubleClick(mouse);
    target.OnRightButtonDown(mouse);
    target.OnRightButtonUp(mouse);
    target.OnRightClick(mouse);
    target.OnRightDoubleClick(mouse);
    target.OnMouseEnter(mouse);
    target.OnMouseMove(mouse);
    target.OnMouseHover(mouse);
    target.OnMouseLeave(plain);
    target.OnMouseDrag(mouse);
    target.OnMouseWheel(wheel);
}

// Makes five calls and then asks WantsKey, whose answer becomes the result. A counting handler
// therefore gains six, which takes the 14 from the mouse calls to the 20 expected below.
template <class Target>
bool CallAllKeyboard(Target& target, IKeyEvent& key, IHotKeyEvent& hotKey, IEvent& plain)
{
    target.OnKeyDown(key);
    target.OnKeyUp(key);
    target.OnHotKey(hotKey);
    target.OnSetFocus(plain);
    target.OnKillFocus(plain);
    return target.WantsKey(key);
}

TEST(CForwardingTargetsTest, ForwardEveryCallToTheHandlerOrStaySilent)
{
    CWin32NativeEvent native(nullptr, ws::msg::key_down, ws::key::tab, 1);
    CWin32MouseEvent mouse(native);
    CWin32MouseWheelEvent wheel(native);
    CWin32KeyEvent key(native);
    CWin32HotKeyEvent hotKey(native);
    CWin32OpenEvent create(native);
    Private::CEvent plain(native);

    // A target built without a handler has to accept the same calls without effect, and its
    // WantsKey answers false.
    CMouseTarget silentMouse;
    CallAllMouse(silentMouse, mouse, wheel, plain);
    CKeyboardTarget silentKeyboard;
    EXPECT_FALSE(CallAllKeyboard(silentKeyboard, key, hotKey, plain));

    CountingHandler handler;
    CMouseTarget mouseTarget(&handler);
    CallAllMouse(mouseTarget, mouse, wheel, plain);
    EXPECT_EQ(handler.calls, 14);
    CKeyboardTarget keyboardTarget(&handler);
    EXPECT_TRUE(CallAllKeyboard(keyboardTarget, key, hotKey, plain));
    EXPECT_EQ(handler.calls, 20);

    CWidgetEventsTarget events(handler);
    // Switched to false so that the answer of OnCreate must come from the handler; the native
    // default would be true.
    handler.answer = false;
    EXPECT_FALSE(events.OnCreate(create));
    events.OnDestroy(plain);
    events.OnOtherBaseEvent(plain);
    EXPECT_EQ(handler.proc.messages.size(), 2u); // reached the handler's native defaults
}

} // namespace
