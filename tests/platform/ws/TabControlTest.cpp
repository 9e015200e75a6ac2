/*
 * Checks the tab control through the messages a program would send it and the notifications its
 * parent gets back. The fixture routes the host window to the recorder, whose notify hook collects
 * the codes and can refuse a change. Clicking a tab asks first and reports afterwards, while
 * changes requested by message notify nobody. Tests compare the current index with the collected
 * codes, and clear the codes between steps.
 */
#include "Recorder.h"

#include "ws/controls.h"
#include "ws/queue.h"

namespace
{

// The hook returns veto only for sel_changing, where a nonzero answer keeps the old tab. It
// compares the sender with tabs, which is null until MakeAt returns, so a notification during
// creation would fail the test.
struct Tabs : WsTest
{
    ws::WindowId host = nullptr;
    ws::WindowId tabs = nullptr;
    intptr_t veto = 0;
    std::vector<int32_t> codes;

    Tabs()
    {
        host = ws::test::make_host_window({0, 0, 400, 200});
        ws::set_window_proc(host, &Recorder::proc);
        recorder.hooks[ws::msg::notify] = [this](ws::WindowId, uintptr_t id, intptr_t p2) {
            const auto* header = reinterpret_cast<const ws::NotifyHeader*>(p2);
            EXPECT_EQ(header->sender, tabs);
            EXPECT_EQ(header->id, id);
            codes.push_back(header->code);
            return header->code == ws::tcn::sel_changing ? veto : 0;
        };
        tabs = MakeAt(host, {0, 0, 400, 150}, ws::styles::child | ws::styles::visible, "SysTabControl32");
        for (const char* name : {"Main", "Modulation", "Settings"})
        {
            ws::TabItem item{name, -1, 0};
            // The index 99 lies past the end, so each tab is added behind the others. The item is
            // a local passed by address, which works because a send on the owner's thread is
            // finished when it returns.
            ws::send(tabs, ws::tcm::insert_item, 99, reinterpret_cast<intptr_t>(&item));
        }
    }

    // Asks the control where the tab is and clicks its centre, so tests don't depend on label
    // widths. A failed ASSERT leaves only this helper, not the test that called it.
    void ClickTab(int index)
    {
        ws::Rect r;
        ASSERT_TRUE(ws::send(tabs, ws::tcm::get_item_rect, uintptr_t(index), reinterpret_cast<intptr_t>(&r)).value);
        session.advance(1000); // no double click
        ws::test::Pointer(tabs).move_to({(r.left + r.right) / 2, (r.top + r.bottom) / 2}).click();
    }

    intptr_t Current() { return ws::send(tabs, ws::tcm::get_current, 0, 0).value; }
};

TEST_F(Tabs, AClickAsksThenChangesAndAVetoKeepsTheTab)
{
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(ws::send(tabs, ws::tcm::get_item_count, 0, 0).value, 3);
    ClickTab(2);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(codes, (std::vector<int32_t>{ws::tcn::sel_changing, ws::tcn::sel_change}));
    codes.clear();
    // Clicking the tab that is already current is no change, so the parent isn't even asked.
    ClickTab(2);
    EXPECT_TRUE(codes.empty());
    veto = 1;
    ClickTab(1);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(codes, (std::vector<int32_t>{ws::tcn::sel_changing}));
}

TEST_F(Tabs, OutOfRangeIndexesAreRefused)
{
    EXPECT_EQ(ws::send(tabs, ws::tcm::set_current, 3, 0).value, -1);
    // Wraps to a huge unsigned number, which the control must refuse like any other index out of
    // range.
    EXPECT_EQ(ws::send(tabs, ws::tcm::set_current, uintptr_t(-2), 0).value, -1);
    EXPECT_EQ(Current(), 0);
    // The answer is the index that was current before, so 0 here means the first tab, while -1
    // marks a refusal.
    EXPECT_EQ(ws::send(tabs, ws::tcm::set_current, 1, 0).value, 0);
    codes.clear();
    session.advance(1000);
    // Inside the control but below the row of tabs, so the click hits none of them.
    ws::test::Pointer(tabs).move_to({390, 100}).click();
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(ws::send(tabs, ws::tcm::delete_all_items, 0, 0).value, 1);
    EXPECT_EQ(Current(), -1);
    EXPECT_TRUE(codes.empty()); // requests notify nothing
}

} // namespace
