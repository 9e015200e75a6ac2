/*
 * Windows that were not created as widgets get an adapter when someone asks for their widget, and
 * these tests follow that adapter from creation to removal. It is reused on later lookups, goes
 * away with its window, and can be swept off a window that lives on. Iterating over children
 * relies on the same lookup, so walking past foreign windows creates adapters for them.
 */
#include "WidgetTestSupport.h"

#include "gui/widgets/CWidgetAdapter.h"
#include "gui/widgets/CWidgetIterator.h"

#include "ws/queue.h"

#include <vector>

using namespace Morvo::GUI;
using GUITest::TestWidget;

namespace
{

using WidgetAdapter = GUITest::WidgetFixture;

TEST_F(WidgetAdapter, ForeignWindowsGetOneAdapterThatGoesWithThem)
{
    ws::WindowId foreign = MakeChild(host, ws::Rect{0, 0, 10, 10});
    EXPECT_EQ(LookupOrCreateWidget(nullptr), nullptr);
    IWidget* first = LookupOrCreateWidget(foreign);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LookupOrCreateWidget(foreign), first);
    EXPECT_EQ(CWidgetAdapter::GetInstanceCount(), 1);
    EXPECT_EQ(first->GetHandle(), foreign);

    // Destroyed inside one of its own messages: deleted once, after it.
    ws::send(foreign, ws::msg::user_base + 1, 0, 0);
    EXPECT_EQ(CWidgetAdapter::GetInstanceCount(), 0);
    EXPECT_FALSE(ws::is_window(foreign));
    // A handle whose window is gone gets no new adapter.
    EXPECT_EQ(LookupOrCreateWidget(foreign), nullptr);
}

TEST_F(WidgetAdapter, SweepGivesLiveWindowsTheirProcedureBack)
{
    ws::WindowId foreign = MakeChild(host, ws::Rect{0, 0, 10, 10});
    ASSERT_NE(LookupOrCreateWidget(foreign), nullptr);
    DetachAllWidgetAdapters();
    EXPECT_EQ(CWidgetAdapter::GetInstanceCount(), 0);
    // Setting a procedure returns the previous one, so getting PlainProc back shows that the sweep
    // restored it.
    const ws::WindowProc current = ws::set_window_proc(foreign, &GUITest::PlainProc);
    EXPECT_EQ(current, &GUITest::PlainProc);
    // With the adapter gone, the answer 77 comes from the window's own procedure.
    EXPECT_EQ(ws::send(foreign, ws::msg::reflect_base + ws::msg::notify, 0, 0).value, 77);
}

TEST_F(WidgetAdapter, IteratorWalksChildrenBothWays)
{
    TestWidget parent;
    parent.Attach(MakeChild(host, ws::Rect{0, 0, 100, 100}));
    CWidgetIterator children(&parent);
    children.First();
    EXPECT_TRUE(children.IsDone());
    children.Last();
    EXPECT_TRUE(children.IsDone());

    TestWidget own;
    MakeChild(parent.GetHandle(), ws::Rect{0, 0, 10, 10});
    own.Attach(MakeChild(parent.GetHandle(), ws::Rect{10, 0, 20, 10}));
    MakeChild(parent.GetHandle(), ws::Rect{20, 0, 30, 10});
    std::vector<ws::WindowId> order;
    // The expected order is read from the window system instead of being assumed from the order of
    // creation.
    for (ws::WindowId w = ws::relative(parent.GetHandle(), ws::Rel::first_child); w;
         w = ws::relative(w, ws::Rel::next))
        order.push_back(w);
    ASSERT_EQ(order.size(), 3u);

    std::vector<ws::WindowId> down, up;
    for (children.First(); !children.IsDone(); children.Next())
        down.push_back(children.GetCurrent()->GetHandle());
    for (children.Last(); !children.IsDone(); children.Previous())
        up.push_back(children.GetCurrent()->GetHandle());
    EXPECT_EQ(down, order);
    EXPECT_EQ(up, std::vector<ws::WindowId>(order.rbegin(), order.rend()));
    EXPECT_EQ(CWidgetAdapter::GetInstanceCount(), 2); // the foreign two, wrapped
    children.First();
    children.Stop();
    EXPECT_TRUE(children.IsDone());
    // The iteration left two adapters behind, which the shared instance count would still include.
    DetachAllWidgetAdapters();
}

} // namespace
