/*
 * Checks the MIDI controller table, which has a row for all parameters and then one row for each
 * parameter that has a setting. Native controls are reached by a flat index: a global check box if
 * a flag was given, then four controls for all parameters on the Output side or three on the Input
 * side, then rows of six or five. Labels and range fields are light widgets and are read from the
 * background instead. Tests act on the controls or the fake message and look at the fake settings,
 * or the reverse.
 */
#include "SettingsTestSupport.h"

#include "editor/settings/CMIDICCSettingsPane.h"

#include "controls/widgets/CGUIParamTextControl.h"
#include "gui/controls/CButton.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/widgets/CWidget.h"
#include "gui/widgets/CWidgetAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SettingsTest
{
namespace
{

using Morvo::Audio::Plugin::CMIDICCSettingsPane;
using PaneFlag = CMIDICCSettingsPane::Flag;

// The pane is the last member and so is destroyed first, before the message, parameters and
// settings it was given.
struct PaneTest : testing::Test
{
    PaneTest() { host = ws::test::make_host_window(ws::Rect{0, 0, 800, 600}); }

    // Two parameters; three settings unless told otherwise.
    CMIDICCSettingsPane& Open(bool output, PaneFlag* useGlobal = nullptr)
    {
        pane = std::make_unique<CMIDICCSettingsPane>(&message, view, settings, useGlobal);
        // The side decides which columns exist, so it is set before Create builds them.
        pane->SetOutput(output);
        pane->SetSize(Morvo::Core::C2DSize(695, 510));
        EXPECT_TRUE(pane->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        return *pane;
    }
    // Uses at, so an index beyond the table throws instead of reading past the end.
    ws::WindowId Control(size_t index) const { return pane->GetControls().at(index)->GetHandle(); }

    // Collects the direct children of one type from the background. The pointers belong to the
    // pane and must not be used after Destroy.
    template <class T>
    std::vector<T*> Light() const
    {
        std::vector<T*> found;
        std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
            pane->GetBackground().GetRootWidget()->CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* widget = dynamic_cast<T*>(children->GetCurrent()))
                found.push_back(widget);
        return found;
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> texts;
        for (auto* label : Light<Morvo::GUI::LightWidgets::CTextLightWidget>())
            texts.emplace_back(label->GetText().GetValue());
        return texts;
    }

    ws::test::Session session;
    ws::WindowId host{};
    PluginTests::ManualMIDICCMessage message;
    FakeParams params{2};
    // Wraps the parameters above, so it has to stay below them.
    ConstParams view{params};
    // One more than there are parameters, so that a write past the last row would show.
    FakeSettings settings{3};
    std::unique_ptr<CMIDICCSettingsPane> pane;
};

// Expectations for one side of the table; the name also serves as the suffix of the test name.
struct SideCase
{
    const char* name;
    bool output;
    std::vector<std::string> header;
    size_t controls; // "All Parameters " row, then two rows
    const char* firstResponse;
    int listIndex; // of the first row's response list
};

// Counts are written as the all-parameters row plus two rows, giving 16 controls for Output and 13
// for Input. The response list is the last control in a row, so the first row's has index 4 + 5 =
// 9 or 3 + 4 = 7.
const SideCase kSides[] = {
    {"Output",
     true,
     {"Parameter Name", "Enable", "Autom.", "Enable", "MIDI", "Channel", "(1-16)", "CC", "(0-127)", "Control",
      "Response", "Control", "Min", "Control", "Max", "All Parameters ", "P0", "P1"},
     4 + 2 * 6,
     "Slow 5",
     4 + 5},
    {"Input",
     false,
     {"Parameter Name", "Enable", "MIDI", "Channel", "(0-16)", "CC", "(0-127)", "Control", "Response",
      "Control", "Min", "Control", "Max", "All Parameters ", "P0", "P1"},
     3 + 2 * 5,
     "Fast 5",
     3 + 4},
};

class PaneSides : public PaneTest, public testing::WithParamInterface<SideCase>
{
};

TEST_P(PaneSides, ColumnsHeadersAndResponseOrder)
{
    const SideCase& c = GetParam();
    Open(c.output);
    EXPECT_EQ(Labels(), c.header);
    ASSERT_EQ(pane->GetControls().size(), c.controls);
    EXPECT_TRUE(settings.Untouched()); // opening writes nothing

    // Queued before the click, and dismissed so that opening the list chooses nothing.
    session.responder().expect_drop_list().dismiss();
    ws::test::Pointer(Control(size_t(c.listIndex))).move_to({5, 5}).click();
    const auto requests = session.responder().drop_list_requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].items.size(), 13u);
    EXPECT_EQ(requests[0].items.front(), c.firstResponse);
    EXPECT_EQ(requests[0].items[size_t(requests[0].current)], "Linear");
}

INSTANTIATE_TEST_SUITE_P(Sides, PaneSides, testing::ValuesIn(kSides),
                         [](const testing::TestParamInfo<SideCase>& info) { return info.param.name; });

// An entry in the top row is written to the setting of each row and shown in each row's box. The
// channel is the second control of an Input row, which makes the two boxes 3 + 1 = 4 and 3 + 5 + 1
// = 9.
TEST_F(PaneTest, AllParametersChannelReachesEveryRowAndNoExtraSetting)
{
    Open(false);
    // Input: all MIDI, all channel, all response; rows of five.
    TypeInto(session, Control(1), "5");
    EXPECT_EQ(settings.items[0].GetChannel(), 5);
    EXPECT_EQ(settings.items[1].GetChannel(), 5);
    EXPECT_TRUE(settings.items[2].calls.empty()); // beyond the parameters
    EXPECT_EQ(ws::text(Control(3 + 1)), "5");
    EXPECT_EQ(ws::text(Control(3 + 5 + 1)), "5");
}

TEST_F(PaneTest, LearnIsExclusiveAndFollowsTheLastMessage)
{
    Open(true);
    // Output: four "All Parameters " controls; rows of six, "Learn" fifth.
    const ws::WindowId learn1 = Control(4 + 4);
    const ws::WindowId learn2 = Control(4 + 6 + 4);
    ASSERT_EQ(ws::text(learn1), "Learn");
    // Sent before learning starts: switching "Learn" on takes over the last message at once,
    // without waiting for a new one.
    message.Send(3, 20);
    Click(session, learn1);
    EXPECT_TRUE(IsChecked(learn1));
    EXPECT_EQ(settings.items[0].GetChannel(), 3);
    EXPECT_EQ(settings.items[0].GetNumber(), 20);

    // Row one is still learning here, so it takes channel 4 from this message. The click then
    // moves learning to row two, which picks up the same message.
    message.Send(4, 21);
    Click(session, learn2);
    EXPECT_FALSE(IsChecked(learn1));
    EXPECT_TRUE(IsChecked(learn2));
    EXPECT_EQ(settings.items[1].GetChannel(), 4); // at once
    EXPECT_EQ(settings.items[1].GetNumber(), 21);

    message.Send(9, 99);
    EXPECT_EQ(settings.items[1].GetChannel(), 9);
    EXPECT_EQ(settings.items[1].GetNumber(), 99);
    // Channel 4 came from the message before the switch; the 9 went to the second row alone.
    EXPECT_EQ(settings.items[0].GetChannel(), 4); // row 1 stopped following
    EXPECT_EQ(ws::text(Control(4 + 6 + 3)), "99");
}

TEST_F(PaneTest, UseGlobalSettingGreysTheWholeTableButItself)
{
    PaneFlag useGlobal(false);
    Open(true, &useGlobal);
    EXPECT_EQ(Labels().front(), "Use global setting");
    const ws::WindowId box = Control(0);
    // The global check box takes index 0 and moves the other controls up by one, so the loops
    // start at 1.
    for (size_t i = 1; i < pane->GetControls().size(); ++i)
        EXPECT_TRUE(ws::is_enabled(Control(i))) << i;

    Click(session, box);
    EXPECT_TRUE(useGlobal.GetValue());
    EXPECT_TRUE(ws::is_enabled(box));
    for (size_t i = 1; i < pane->GetControls().size(); ++i)
        EXPECT_FALSE(ws::is_enabled(Control(i))) << i;
    // Range fields have no window of their own, so their state is asked of the widgets. Two rows
    // with a minimum and a maximum make four.
    const auto ranges = Light<Morvo::DataModel::GUIWidgets::CGUIParamTextControl>();
    ASSERT_EQ(ranges.size(), 4u);
    for (auto* range : ranges)
        EXPECT_FALSE(range->IsEnabled());

    Click(session, box);
    EXPECT_FALSE(useGlobal.GetValue());
    for (size_t i = 1; i < pane->GetControls().size(); ++i)
        EXPECT_TRUE(ws::is_enabled(Control(i))) << i;
    EXPECT_TRUE(ranges[0]->IsEnabled());
}

TEST_F(PaneTest, RangeFieldsShowTheUnitAndADragOf100PixelsCoversTheRange)
{
    Open(false);
    const auto ranges = Light<Morvo::DataModel::GUIWidgets::CGUIParamTextControl>();
    ASSERT_EQ(ranges.size(), 4u); // min and max of P0 (dB), then of P1 (no unit)
    EXPECT_EQ(ranges[0]->GetViewer().GetValue(), std::string("0.00 dB"));
    EXPECT_EQ(ranges[2]->GetViewer().GetValue(), std::string("0.00"));

    const Morvo::Core::C2DPoint at = ranges[0]->GetPosition();
    const Morvo::Core::C2DSize size = ranges[0]->GetSize();
    // The mouse goes to the background window, which holds the light widgets, at the centre of the
    // first minimum field. Two moves of 50 pixels upwards make up the full 100, taking the value
    // from 0 to 10.
    ws::test::Pointer(pane->GetBackground().GetHandle())
        .move_to({at.x + size.width / 2, at.y + size.height / 2})
        .press()
        .move_by(0, -50)
        .move_by(0, -50)
        .release();
    EXPECT_DOUBLE_EQ(settings.items[0].GetMin(), 10.0);
}

// Destroy must drop the controls and stop watching messages, yet leave the pane fit to be created
// again. The new controls read the settings afresh: the second row's number box, index 3 + 5 + 2 =
// 10, shows the 33.
TEST_F(PaneTest, ReopeningBuildsFromTheSettingsAndTearDownOpenIsClean)
{
    Open(false);
    settings.items[1].SetNumber(33); // changed while the pane shows it
    pane->Destroy();
    EXPECT_TRUE(pane->GetControls().empty());
    EXPECT_FALSE(message.IsWatched());
    EXPECT_TRUE(pane->Create(Morvo::GUI::LookupOrCreateWidget(host)));
    EXPECT_EQ(ws::text(Control(3 + 5 + 2)), "33");
    pane.reset(); // with the window open, under ASan
    // Reaches any listener that the destroyed pane might have left on the message.
    message.Send(2, 2);
}

// The reverse of the fixture's usual case: two parameters but one setting. Rows stop at the
// shorter list, so there are the three controls for all parameters and a single row of five.
TEST_F(PaneTest, MoreParametersThanSettingsShowsOnlyTheSettingsRows)
{
    settings.items.resize(1);
    Open(false);
    EXPECT_EQ(pane->GetRowCount(), 1);
    EXPECT_EQ(pane->GetControls().size(), 3u + 5u);
}

} // namespace
} // namespace SettingsTest
