/*
 * Follows tab pages through being added, selected, hidden and cleared. Pages write their own life
 * events to a log shared through a global pointer, which lets the tests check the order of events
 * and not just the final state. A page gets its window when its tab is first shown, so creation
 * appears in the log at the moment of selection.
 */
#include "ControlTestSupport.h"

#include "gui/controls/CTabWidget.h"

#include "ws/codes.h"
#include "ws/controls.h"

#include <string>
#include <vector>

using namespace Morvo;
using namespace Morvo::GUI::Widgets;

namespace
{

// Valid only while a Tabs fixture exists: its constructor sets the pointer and its destructor
// clears it, and pages check for null before they write.
std::vector<std::string>* g_pageLog = nullptr;

class Page : public GUI::CCustomWidget
{
public:
    explicit Page(std::string name) : m_name(std::move(name)) {}
    ~Page() override
    {
        if (g_pageLog)
            g_pageLog->push_back(m_name + ":deleted");
    }
    bool Create(GUI::IWidget* parent) override
    {
        if (g_pageLog)
            g_pageLog->push_back(m_name + ":created");
        return CCustomWidget::Create(parent);
    }
    void SetVisible(bool visible) override
    {
        // Hiding a page that has no window yet is left out of the log, so an entry means that a
        // created page was hidden.
        if (g_pageLog && !visible && IsCreated())
            g_pageLog->push_back(m_name + ":hidden");
        CCustomWidget::SetVisible(visible);
    }

private:
    std::string m_name;
};

struct Tabs : GUITest::ControlFixture
{
    std::vector<std::string> log;
    Tabs() { g_pageLog = &log; }
    ~Tabs() override { g_pageLog = nullptr; }

    // Asks the control where the tab lies and clicks two pixels inside it. A failed assertion here
    // leaves this helper, not the test that called it.
    void ClickTab(CTabWidget& tabs, int index)
    {
        ws::Rect r;
        ASSERT_NE(ws::send(tabs.GetHandle(), ws::tcm::get_item_rect, uintptr_t(index),
                           reinterpret_cast<intptr_t>(&r))
                      .value,
                  0);
        ClickAt(tabs.GetHandle(), r.left + 2, r.top + 2);
    }
};

TEST_F(Tabs, PagesAddedAfterCreateShowWithTheirTabs)
{
    // Declared before the tab widget, so the pages outlive it; it does not own them.
    Page first("first"), second("second");
    CTabWidget tabs;
    ASSERT_TRUE(tabs.Create(&parent));
    EXPECT_EQ(ws::class_name(tabs.GetHandle()), "SysTabControl32");
    EXPECT_EQ(ws::style(tabs.GetHandle()) & ~ws::styles::visible, 0x40010000u);
    EXPECT_EQ(tabs.GetSize(), Core::C2DSize(200, 200));
    tabs.AddPage(&first, "First", 0, nullptr);
    tabs.AddPage(&second, "Second", 0, nullptr);
    EXPECT_TRUE(first.IsCreated());
    EXPECT_TRUE(first.IsVisible());
    EXPECT_FALSE(second.IsCreated());
    EXPECT_EQ(tabs.GetCurSel(), 0);

    log.clear();
    ClickTab(tabs, 1);
    // The old page is hidden before the new one is created.
    EXPECT_EQ(log, (std::vector<std::string>{"first:hidden", "second:created"}));
    EXPECT_TRUE(second.IsVisible());
    EXPECT_FALSE(first.IsVisible());
    EXPECT_EQ(ws::parent(second.GetHandle()), tabs.GetHandle());
    EXPECT_EQ(tabs.GetCurSel(), 1);

    // Out of range selects nothing.
    tabs.SetCurSel(7);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_TRUE(second.IsVisible());
}

TEST_F(Tabs, PagesAddedBeforeCreateGetTheirTabs)
{
    Page first("first"), second("second");
    CTabWidget tabs;
    tabs.AddPage(&first, "First", 0, nullptr);
    tabs.AddPage(&second, "Second", 0, nullptr);
    // Without a window nothing is selected yet, although two pages are waiting; Create then adds
    // their tabs and shows the first.
    EXPECT_EQ(tabs.GetCurSel(), -1);
    ASSERT_TRUE(tabs.Create(&parent));
    EXPECT_EQ(ws::send(tabs.GetHandle(), ws::tcm::get_item_count, 0, 0).value, 2);
    EXPECT_TRUE(first.IsCreated());
    tabs.SetCurSel(1);
    EXPECT_TRUE(second.IsCreated());
    EXPECT_TRUE(second.IsVisible());
    EXPECT_FALSE(first.IsVisible());
    ClickTab(tabs, 0);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_FALSE(second.IsVisible());
}

TEST_F(Tabs, ClearDeletesOnlyOwnedPages)
{
    Page kept("kept");
    CTabWidget tabs;
    ASSERT_TRUE(tabs.Create(&parent));
    tabs.AddPage(&kept, "Kept", 0, nullptr);
    // The third argument is 1 for the page that the widget has to delete, and 0 for pages that
    // stay with the caller.
    tabs.AddPage(new Page("owned"), "Owned", 1, nullptr);
    log.clear();
    tabs.Clear();
    // The kept page is neither deleted nor hidden. The owned one was never shown, so deletion is
    // its only entry.
    EXPECT_EQ(log, std::vector<std::string>{"owned:deleted"});
    EXPECT_TRUE(kept.IsCreated());
    EXPECT_TRUE(kept.IsVisible());
    EXPECT_EQ(ws::send(tabs.GetHandle(), ws::tcm::get_item_count, 0, 0).value, 0);

    tabs.SetMultiLine(true);
    EXPECT_TRUE(tabs.IsMultiLine());
    tabs.SetMultiLine(false);
    EXPECT_FALSE(tabs.IsMultiLine());

    // Without a window the index is stored as given, even with no pages; the created widget above
    // ignored 7.
    CTabWidget uncreated;
    uncreated.SetCurSel(3);
    EXPECT_EQ(uncreated.GetCurSel(), 3);
}

} // namespace
