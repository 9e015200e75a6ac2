#include "../ControlsTestSupport.h"

#include "controls/controllers/CParamTextViewer.h"
#include "controls/widgets/CGUISysActionButton.h"
#include "controls/widgets/CGUISysParamCheckBox.h"
#include "controls/widgets/CGUISysParamDropDownList.h"

#include "gui/widgets/CWidget.h"

#include "core/events/TCommand.h"
#include "datamodel/binding/CAction.h"

#include "ws/codes.h"
#include "ws/test.h"

#include <gtest/gtest.h>

using namespace ControlsTests;
using namespace Morvo::DataModel::GUIWidgets;
using Morvo::DataModel::Objects::CCaptureParam;

namespace
{

// A native parent under a host window and a real parameter from 0 to 8
// whose gestures, value changes and sets the log records.
struct SysParamControlsTest : testing::Test
{
    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 320, 200});
    Morvo::GUI::CCustomWidget parent;
    CCaptureParam param;
    EventLog log;
    bool watching = false;

    SysParamControlsTest()
    {
        parent.SetSize({300, 180});
        EXPECT_TRUE(parent.Create(host));
        Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 8, 0, 4);
    }
    // Starts the log afresh; it listens from the first call on.
    void Watch()
    {
        if (!watching)
        {
            log.Watch(param.GetBeginCaptureEvent(), "begin");
            log.Watch(param.GetEndCaptureEvent(), "end");
            log.Watch(param.GetValueSetEvent(), "set");
            watching = true;
        }
        log.entries.clear();
    }
    void Click(Morvo::GUI::IWidget& widget)
    {
        ws::test::Pointer(widget.GetHandle()).move_to({5, 5}).click();
        session.pump();
    }
    // The texts the list shows when opened (and closed again).
    std::vector<std::string> Items(CGUISysParamDropDownList& list)
    {
        session.responder().expect_drop_list().dismiss();
        Click(list);
        return session.responder().drop_list_requests().back().items;
    }
};

TEST_F(SysParamControlsTest, TheCheckBoxShowsAboveHalfAndSetsAnEndInOneGesture)
{
    param.SetValue(4.0);
    CGUISysParamCheckBox box(param);
    ASSERT_TRUE(box.Create(&parent));
    EXPECT_FALSE(box.IsChecked());
    param.SetValue(4.1);
    EXPECT_TRUE(box.IsChecked());

    param.SetValue(0.3 * 8);
    EXPECT_FALSE(box.IsChecked());
    Watch();
    Click(box);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(param.GetValue(), 8.0);
    EXPECT_EQ(log.entries, (Events{"begin", "set", "set", "end"}));
}

TEST_F(SysParamControlsTest, TheListNamesEachPositionAndSetsTheChosenOne)
{
    CGUISysParamDropDownList list(param, true);
    list.GetController().SetPositionsCount(5);
    ASSERT_TRUE(list.Create(&parent));
    std::vector<std::string> expected;
    for (double value : {0.0, 2.0, 4.0, 6.0, 8.0})
    {
        CCaptureParam twin;
        Describe(twin, Morvo::DataModel::Objects::kParamReal, 0, 8, value);
        expected.push_back(Morvo::DataModel::Controls::CParamTextViewer(twin).GetValue());
    }
    EXPECT_EQ(Items(list), expected);
    param.SetValue(0.6 * 8);
    EXPECT_EQ(list.GetCurSel(), 2);

    Watch();
    session.responder().expect_drop_list().choose(3);
    Click(list);
    EXPECT_EQ(param.GetValue(), 6.0);
    EXPECT_EQ(log.entries, (Events{"begin", "set", "end"}));

    // A new format rebuilds the texts and leaves the parameter alone.
    Watch();
    list.GetViewer().GetFormatter().SetContent("{text_value} dB");
    const std::vector<std::string> rebuilt = Items(list);
    ASSERT_EQ(rebuilt.size(), 5u);
    EXPECT_EQ(rebuilt[1], "2.00 dB");
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(SysParamControlsTest, OneItemOrAContinuousOrHugeParameter)
{
    // A continuous parameter leaves the list empty.
    CGUISysParamDropDownList continuous(param, true);
    ASSERT_TRUE(continuous.Create(&parent));
    EXPECT_EQ(continuous.GetCount(), 0);
    param.SetValue(5.0);
    EXPECT_EQ(continuous.GetCount(), 0);

    // One item stands for position 0.
    CGUISysParamDropDownList single(param, true);
    single.GetController().SetPositionsCount(1);
    ASSERT_TRUE(single.Create(&parent));
    EXPECT_EQ(single.GetCount(), 1);
    EXPECT_EQ(single.GetCurSel(), 0);
    // The list notifies no change to the item already selected, so the
    // choice is told to the handler as the list would.
    Watch();
    single.GetEventsHandler()->OnSelectionConfirmed();
    single.GetEventsHandler()->OnSelectionChanged(0);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(log.entries, (Events{"begin", "set", "end"}));

    // More positions than a list shows keep the old items.
    single.GetController().SetPositionsCount(5000);
    EXPECT_GT(single.GetController().GetZoomedPositionsCount(), 4096);
    EXPECT_EQ(single.GetCount(), 1);
}

struct CountingCommand
{
    void Run() { ++runs; }
    int runs = 0;
    Morvo::Core::TCommand<CountingCommand> command{this, &CountingCommand::Run};
};

TEST_F(SysParamControlsTest, TheActionButtonFollowsItsActionAndRunsItWhenEnabled)
{
    CountingCommand counting;
    Morvo::DataModel::Objects::CAction action(&counting.command, false);
    action.GetWritableInfo().SetName("Load");
    CGUISysActionButton button(action);
    ASSERT_TRUE(button.Create(&parent));
    EXPECT_STREQ(button.GetText(), "Load");
    action.GetWritableInfo().SetName("Reload");
    EXPECT_STREQ(button.GetText(), "Reload");

    Click(button);
    EXPECT_EQ(counting.runs, 1);
    action.SetEnabled(false);
    EXPECT_FALSE(button.IsEnabled());
    Click(button);
    button.OnClicked();
    EXPECT_EQ(counting.runs, 1);
}

} // namespace
