/*
 * Checks where windows end up on screen and in the stacking order, and which messages they get on
 * the way, along with ownership, text, properties and destroyed handles. Each test creates
 * windows, changes them through the ws calls and compares the state queries with worked-out
 * numbers. Messages are read from the fixture's recorder, which Codes narrows to one window. The
 * log grows until recorder.Take() empties it, so a test drops its setup messages by taking the log
 * first.
 */
#include "Recorder.h"

#include "ws/input.h"
#include "ws/native.h"
#include "ws/paint.h"
#include "ws/queue.h"

#include <limits>

namespace
{

using namespace ws::msg;
using Step = std::pair<ws::WindowId, uint32_t>;

struct Geometry : WsTest
{
    static constexpr uint32_t kChild = ws::styles::child | ws::styles::visible;

    // Keeps the recorded order and does not empty the log, so a second call without a Take in
    // between returns the earlier codes again, followed by the new ones.
    std::vector<uint32_t> Codes(ws::WindowId w, std::vector<uint32_t> skip = {})
    {
        std::vector<uint32_t> out;
        for (const auto& [window, code] : Sequence(skip))
            if (window == w)
                out.push_back(code);
        return out;
    }
};

TEST_F(Geometry, FrameForClientAddsTheFixedInsets)
{
    const ws::Rect client{0, 0, 100, 100};
    const ws::Rect frame = ws::frame_for_client(client, 0x02CF0000, 0, false); // caption, thick frame
    // This style takes 4 on every side and another 23 at the top, so the top edge is -(4 + 23) =
    // -27.
    EXPECT_EQ(frame.left, -4);
    EXPECT_EQ(frame.top, -27);
    EXPECT_EQ(frame.right, 104);
    EXPECT_EQ(frame.bottom, 104);
    const ws::Rect all =
        ws::frame_for_client(client, ws::styles::border | ws::styles::v_scroll | ws::styles::h_scroll,
                             ws::ex_styles::client_edge, true);
    // Border and client edge together take 3 on each side. The top loses 20 more with the last
    // argument true, giving -23, and the scroll bars add 17 at the right and bottom: 100 + 3 + 17
    // = 120.
    EXPECT_EQ(all.left, -3);
    EXPECT_EQ(all.top, -23);
    EXPECT_EQ(all.right, 120);
    EXPECT_EQ(all.bottom, 120);
}

TEST_F(Geometry, CreateSendsSizeThenMoveAndDefaultsTheSize)
{
    ws::CreateParams params;
    params.class_name = "recorder";
    params.x = params.y = params.w = params.h = ws::use_default;
    ws::WindowId top = ws::create_window(params);
    // The size is reported before the position, even though neither was given explicitly.
    EXPECT_EQ(Codes(top), (std::vector<uint32_t>{create, size, move}));
    recorder.Take();
    params.style = ws::styles::overlapped_window;
    ws::WindowId framed = ws::create_window(params);
    const ws::Rect outer = ws::window_rect(framed);
    EXPECT_EQ(outer.right - outer.left, 640);
    EXPECT_EQ(outer.bottom - outer.top, 480);
    EXPECT_EQ(outer.left, 0);
    // The default width of 640 is the outer one; the frame takes 4 from each side, leaving 632 for
    // the client.
    EXPECT_EQ(ws::client_rect(framed).right, 632);

    params.style = kChild;
    params.parent_or_owner = framed;
    ws::WindowId child = ws::create_window(params);
    // The parameters still hold use_default, which means 640 by 480 for a framed top-level window
    // but an empty size for a child.
    EXPECT_EQ(ws::client_rect(child).right, 0);
    params.w = -20;
    params.h = 10;
    ws::WindowId negative = ws::create_window(params);
    // A negative width becomes 0 without affecting the height.
    EXPECT_EQ(ws::client_rect(negative).right, 0);
    EXPECT_EQ(ws::client_rect(negative).bottom, 10);

    // Extreme values stay representable.
    params.x = std::numeric_limits<int>::max();
    // The sum of x and width does not fit in an int. A wrapped right edge would fall left of the
    // left edge and fail the check below.
    params.w = std::numeric_limits<int>::max();
    ws::WindowId far = ws::create_window(params);
    EXPECT_GT(ws::window_rect(far).right, ws::window_rect(far).left);
    // Here each edge fits in an int but their difference does not, so a plain subtraction would
    // give a wrong width.
    EXPECT_TRUE(ws::set_pos(far, nullptr,
                            {std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 5},
                            ws::pos::no_zorder));
    EXPECT_GT(ws::client_rect(far).right, 0);
}

TEST_F(Geometry, NestedConversionsAddEveryClientOrigin)
{
    ws::WindowId top = MakeAt(nullptr, {100, 50, 500, 450}, ws::styles::popup | ws::styles::border);
    ws::WindowId child = MakeAt(top, {10, 20, 210, 220}, kChild | ws::styles::border);
    ws::WindowId inner = MakeAt(child, {5, 6, 55, 56}, kChild);
    const ws::Point s = ws::to_screen(inner, {1, 2});
    // A child's rectangle is relative to its parent's client area, and each border shifts that
    // area by 1. The innermost window has no border, so only its position and the point itself are
    // added: x is 118 and y is 80.
    EXPECT_EQ(s.x, 100 + 1 + 10 + 1 + 5 + 1);
    EXPECT_EQ(s.y, 50 + 1 + 20 + 1 + 6 + 2);
    const ws::Point back = ws::to_client(inner, s);
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.y, 2);
    // A window rectangle starts at the outer edge, so the child's own border is not counted: 100 +
    // 1 + 10.
    EXPECT_EQ(ws::window_rect(child).left, 111);
}

TEST_F(Geometry, UnraisedChildrenListInCreationOrderFromTheTop)
{
    ws::WindowId top = Make();
    ws::WindowId a = MakeAt(top, {0, 0, 10, 10}, kChild);
    ws::WindowId b = MakeAt(top, {0, 0, 10, 10}, kChild);
    ws::WindowId c = MakeAt(top, {0, 0, 10, 10}, kChild);
    // A new child goes below its existing siblings, so the oldest one stays on top and is listed
    // first.
    EXPECT_EQ(ws::relative(top, ws::Rel::first_child), a);
    EXPECT_EQ(ws::relative(a, ws::Rel::next), b);
    EXPECT_EQ(ws::relative(b, ws::Rel::next), c);
    EXPECT_EQ(ws::relative(c, ws::Rel::prev), b);
    EXPECT_EQ(ws::relative(top, ws::Rel::last_child), c);
}

TEST_F(Geometry, AsyncRaiseMovesNothingSizesNothingAndRedrawsNothing)
{
    ws::WindowId top = MakeAt(nullptr, {0, 0, 100, 100}, ws::styles::popup | ws::styles::visible);
    ws::WindowId a = MakeAt(top, {0, 0, 50, 50}, kChild);
    ws::WindowId b = MakeAt(top, {10, 10, 60, 60}, kChild);
    // Pending messages from creation are delivered and then dropped, so whatever is recorded later
    // can only come from the raise.
    session.pump();
    recorder.Take();
    // The rectangle is empty, yet b must stay where it is: the flags have to suppress both move
    // and size, or its left edge would no longer be 10.
    ASSERT_TRUE(ws::set_pos(b, ws::place_top, {}, 0x631B));
    EXPECT_EQ(ws::relative(top, ws::Rel::first_child), b);
    EXPECT_EQ(ws::relative(b, ws::Rel::next), a);
    EXPECT_TRUE(ws::update_rects(a).empty());
    EXPECT_TRUE(ws::update_rects(b).empty());
    // Pumping again brings out anything the raise might have posted, so the empty log covers
    // queued messages as well as sent ones.
    session.pump();
    EXPECT_TRUE(Sequence().empty());
    EXPECT_EQ(ws::window_rect(b).left, 10);

    ws::set_pos(a, nullptr, {}, ws::pos::no_move | ws::pos::no_size); // null is the top
    EXPECT_EQ(ws::relative(top, ws::Rel::first_child), a);
    ws::set_pos(a, ws::place_bottom, {}, ws::pos::no_move | ws::pos::no_size);
    EXPECT_EQ(ws::relative(top, ws::Rel::last_child), a);
    // The second argument names the window that a is placed directly beneath.
    ws::set_pos(a, b, {}, ws::pos::no_move | ws::pos::no_size);
    EXPECT_EQ(ws::relative(b, ws::Rel::next), a);
}

TEST_F(Geometry, MoveSendsMoveAndSizeOnlyForWhatChanged)
{
    ws::WindowId top = MakeAt(nullptr, {0, 0, 100, 100}, ws::styles::popup);
    recorder.Take();
    ws::move(top, {5, 5, 105, 105}, true);
    EXPECT_EQ(Codes(top), std::vector<uint32_t>{move});
    ws::move(top, {5, 5, 205, 105}, true);
    // The log was not emptied, so the move comes from the first call and the size from the second,
    // which kept the position at 5, 5.
    EXPECT_EQ(Codes(top), (std::vector<uint32_t>{move, size}));
    const auto entries = recorder.Take();
    // The last entry is the size message, whose p2 carries the client width in x: 205 - 5 = 200.
    EXPECT_EQ(ws::unpack_point(entries.back().p2).x, 200);
}

TEST_F(Geometry, ShowTakesACommandAndActivatesTopLevelWindows)
{
    ws::WindowId owner = MakeAt(nullptr, {0, 0, 100, 100}, ws::styles::popup | ws::styles::visible);
    EXPECT_EQ(ws::active(), owner);
    ws::WindowId popup = MakeAt(owner, {10, 10, 50, 50}, ws::styles::popup);
    // The result tells whether the window was visible before the call, not whether the call
    // worked: false here, true for the repeated show below.
    EXPECT_FALSE(ws::show(popup, ws::sw::show_no_activate));
    EXPECT_TRUE(ws::is_visible(popup));
    EXPECT_EQ(ws::active(), owner);
    EXPECT_TRUE(ws::show(popup, 9)); // any non-zero command shows
    EXPECT_EQ(ws::active(), popup);
    EXPECT_EQ(ws::last_active_popup(owner), popup);
    EXPECT_EQ(ws::relative(popup, ws::Rel::next), owner);
    ws::activate(owner);
    EXPECT_EQ(ws::relative(popup, ws::Rel::next), owner); // owned stays above
    ws::activate(popup);
    // Hiding the active popup hands activation back to its owner; destroying it while active does
    // the same below and moves the focus too.
    EXPECT_TRUE(ws::show(popup, ws::sw::hide));
    EXPECT_FALSE(ws::is_visible(popup));
    EXPECT_EQ(ws::active(), owner);
    ws::show(popup, ws::sw::show);
    ws::destroy_window(popup);
    EXPECT_EQ(ws::active(), owner);
    EXPECT_EQ(ws::focus(), owner);
}

TEST_F(Geometry, AChildGivenAsOwnerStandsForItsTopLevelAncestor)
{
    ws::WindowId top = Make();
    ws::WindowId child = MakeAt(top, {0, 0, 10, 10}, kChild);
    // The child is passed as owner, but the link is stored to its top-level window.
    ws::WindowId owned = MakeAt(child, {0, 0, 10, 10}, ws::styles::popup);
    EXPECT_EQ(ws::owner(owned), top);
}

TEST_F(Geometry, TextGoesThroughTheTextMessages)
{
    ws::WindowId w = Make(nullptr, 0, "first");
    EXPECT_EQ(ws::text(w), "first");
    EXPECT_TRUE(ws::set_text(w, "a longer title"));
    EXPECT_EQ(ws::text(w), "a longer title");
    EXPECT_EQ(ws::send(w, get_text_length, 0, 0).value, 14);
    // The x filling exposes a missing terminator: without one, the text read back would be "a
    // lox".
    char buffer[6] = "xxxxx";
    EXPECT_EQ(ws::send(w, get_text, 0, reinterpret_cast<intptr_t>(buffer)).value, 0);
    EXPECT_EQ(ws::send(w, get_text, 5, 0).value, 0);
    // The size of 5 includes the terminator, so only 4 characters are copied and counted.
    EXPECT_EQ(ws::send(w, get_text, 5, reinterpret_cast<intptr_t>(buffer)).value, 4);
    EXPECT_STREQ(buffer, "a lo");
}

TEST_F(Geometry, PropertiesHoldPointers)
{
    ws::WindowId w = Make();
    int value = 0;
    EXPECT_TRUE(ws::set_prop(w, "owner::Ptr", &value));
    EXPECT_EQ(ws::prop(w, "owner::Ptr"), &value);
    EXPECT_EQ(ws::prop(w, "other"), nullptr);
    // Removing hands the stored pointer back, and the name then reads as null, just like one that
    // was never set.
    EXPECT_EQ(ws::remove_prop(w, "owner::Ptr"), &value);
    EXPECT_EQ(ws::prop(w, "owner::Ptr"), nullptr);
}

TEST_F(Geometry, StaleHandlesFailCleanly)
{
    ws::WindowId w = Make();
    ws::destroy_window(w);
    EXPECT_FALSE(ws::set_pos(w, nullptr, {0, 0, 1, 1}, 0));
    EXPECT_FALSE(ws::show(w, 1));
    EXPECT_FALSE(ws::enable(w, true));
    EXPECT_FALSE(ws::set_text(w, "x"));
    EXPECT_EQ(ws::text(w), "");
    // Queries on a destroyed window answer with an empty value, while the calls that change
    // something report failure.
    EXPECT_EQ(ws::window_rect(w).right, 0);
    EXPECT_EQ(ws::set_focus(w), nullptr);
    EXPECT_FALSE(ws::activate(w));
    EXPECT_FALSE(ws::set_prop(w, "p", nullptr));
}

TEST_F(Geometry, SetParentMovesAChildOnTopOfItsNewSiblings)
{
    ws::WindowId a = Make();
    ws::WindowId b = Make();
    ws::WindowId old = MakeAt(b, {0, 0, 5, 5}, kChild);
    ws::WindowId child = MakeAt(a, {0, 0, 5, 5}, kChild);
    EXPECT_TRUE(ws::set_parent(child, b));
    EXPECT_EQ(ws::parent(child), b);
    // Unlike creation, which puts a child below its siblings, reparenting puts it above them.
    EXPECT_EQ(ws::relative(b, ws::Rel::first_child), child);
    EXPECT_EQ(ws::relative(child, ws::Rel::next), old);
    EXPECT_FALSE(ws::set_parent(b, child)); // not a child window
    ws::WindowId inner = MakeAt(child, {0, 0, 1, 1}, kChild);
    EXPECT_FALSE(ws::set_parent(child, inner)); // would make a cycle
}

// Headless nothing is shown natively, so no foreign editor gets a window;
// the calls on none are harmless.
TEST_F(Geometry, HeadlessThereAreNoNativeChildWindows)
{
    const ws::WindowId top = MakeAt(nullptr, {10, 10, 210, 160}, ws::styles::popup | ws::styles::visible);
    const ws::WindowId content = MakeAt(top, {0, 0, 200, 150}, kChild);
    EXPECT_FALSE(ws::native_windows());
    EXPECT_EQ(ws::create_native_child(content), 0u);
    EXPECT_EQ(ws::create_native_child(nullptr), 0u);
    ws::place_native_child(0, content);
    ws::destroy_native_child(0);
    // No native child was ever created here, so this number belongs to none and must be ignored.
    ws::destroy_native_child(12345);
}

} // namespace
