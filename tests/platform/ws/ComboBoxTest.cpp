/*
 * Tests a drop-down list through the messages it sends to its parent. The fixture gives the host
 * window the recording procedure, creates the combo box as its child with three entries and the
 * middle one selected, and then empties the recorder. Each test acts by pointer, key or message,
 * and reads the resulting notifications with Notifications(), which also clears them, so every
 * call covers just the step since the last one.
 */
#include "Recorder.h"

#include "ws/input.h"
#include "ws/queue.h"

namespace
{

struct Combos : WsTest
{
    ws::WindowId host = nullptr;
    ws::WindowId combo = nullptr;

    Combos()
    {
        host = ws::test::make_host_window({0, 0, 300, 200});
        ws::set_window_proc(host, &Recorder::proc);
        ws::CreateParams params;
        params.class_name = "ComboBox";
        params.style = ws::styles::child | ws::styles::visible | ws::cbs::drop_down_list;
        params.parent_or_owner = host;
        params.x = 10;
        params.y = 10;
        params.w = 120;
        params.h = 22;
        // For a child window the menu field carries its control id. The 31 comes back in the low
        // word of each command message.
        params.menu = reinterpret_cast<ws::MenuId>(uintptr_t(31));
        combo = ws::create_window(params);
        for (const char* item : {"Low", "Mid", "High"})
            ws::send(combo, ws::msg::cb_add_string, 0, reinterpret_cast<intptr_t>(item));
        ws::send(combo, ws::msg::cb_set_current, 1, 0);
        // Drops the messages caused by the setup, so tests begin with an empty record.
        recorder.Take();
    }

    std::vector<uint32_t> Notifications()
    {
        std::vector<uint32_t> out;
        // Keeps only command messages that name this combo box in p2. The high word of p1 is the
        // notification code and the low word the control id.
        for (const Recorder::Entry& e : recorder.Take())
            if (e.code == ws::msg::command && e.p2 == reinterpret_cast<intptr_t>(combo))
            {
                EXPECT_EQ(e.p1 & 0xFFFF, 31u);
                out.push_back(uint32_t(e.p1 >> 16));
            }
        return out;
    }

    intptr_t Current() { return ws::send(combo, ws::msg::cb_get_current, 0, 0).value; }
};

TEST_F(Combos, ChoosingAnotherTheSameOrNothingNotifiesAccordingly)
{
    auto& r = session.responder();
    // The answers are queued before the clicks, and each list that opens uses up the next one:
    // another entry, the same entry, then no choice.
    r.expect_drop_list().choose(2);
    r.expect_drop_list().choose(2);
    r.expect_drop_list().dismiss();
    ws::test::Pointer p(combo);
    p.move_to({5, 5}).click();
    EXPECT_EQ(Notifications(), (std::vector<uint32_t>{ws::cbn::sel_end_ok, ws::cbn::sel_change}));
    EXPECT_EQ(Current(), 2);
    session.advance(1000);
    p.click();
    // Choosing the entry that is already selected confirms the list but reports no change.
    EXPECT_EQ(Notifications(), (std::vector<uint32_t>{ws::cbn::sel_end_ok}));
    session.advance(1000);
    p.click();
    EXPECT_EQ(Notifications(), (std::vector<uint32_t>{ws::cbn::sel_end_cancel}));
    EXPECT_EQ(Current(), 2);
    ASSERT_EQ(r.drop_list_requests().size(), 3u);
    EXPECT_EQ(r.drop_list_requests()[0].items, (std::vector<std::string>{"Low", "Mid", "High"}));
    // The request shows the selection at the time the list opened, which is the 1 from the fixture
    // and not the 2 chosen afterwards.
    EXPECT_EQ(r.drop_list_requests()[0].current, 1);
}

TEST_F(Combos, ArrowsOnTheClosedListMoveOneEntry)
{
    ws::set_focus(combo);
    recorder.Take();
    ws::test::key(ws::key::down);
    EXPECT_EQ(Current(), 2);
    ws::test::key(ws::key::down);
    // The second press finds the last entry already selected and stays there without wrapping.
    // That is why three key presses give only two change notifications.
    EXPECT_EQ(Current(), 2);
    ws::test::key(ws::key::up);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Notifications(), (std::vector<uint32_t>{ws::cbn::sel_change, ws::cbn::sel_change}));
}

TEST_F(Combos, ListRequestsKeepTheStateAndOutOfRangeAnswersErr)
{
    struct Case
    {
        uint32_t code;
        uintptr_t p1;
        // The order matters, as every row acts on the state left by those before it. The three
        // refused requests must leave three entries with 1 selected. Then entry 0 is selected and
        // deleted, which answers the 2 entries left and leaves no selection.
        intptr_t answer;
    } cases[] = {
        {ws::msg::cb_set_current, 3, ws::cb::err},
        {ws::msg::cb_delete_string, 3, ws::cb::err},
        {ws::msg::cb_insert_string, 4, ws::cb::err},
        {ws::msg::cb_get_count, 0, 3},
        {ws::msg::cb_get_current, 0, 1},
        {ws::msg::cb_set_current, 0, 0},
        {ws::msg::cb_delete_string, 0, 2},
        {ws::msg::cb_get_current, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ws::send(combo, c.code, c.p1, reinterpret_cast<intptr_t>("x")).value, c.answer)
            << std::hex << c.code << " " << c.p1;
    // Changes requested by message are silent. Only user actions notify the parent.
    EXPECT_TRUE(Notifications().empty());
}

} // namespace
