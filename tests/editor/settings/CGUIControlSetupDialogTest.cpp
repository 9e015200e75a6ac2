/*
 * Drives the setup dialog of a single parameter on test windows and checks its layout, MIDI
 * learning, closing and edit events. The fixture owns fake setting, message and capture objects
 * and lends their addresses to each dialog that Open creates. Tests then find native controls by
 * class and left-to-right position, act on them or on the fakes, and read the result on the other
 * side. Changes made to the setting from outside reach the controls only after the session has
 * advanced.
 */
#include "editor/settings/CGUIControlSetupDialog.h"

#include "controls/widgets/CGUIParamTextControl.h"
#include "core/events/ICapture.h"
#include "dsp/descriptions/CParamInfo.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/midi/MIDIFakes.h"

#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Morvo::Audio::Plugin::CGUIControlSetupDialog;
using Morvo::DataModel::Objects::CParamInfo;

// Turns a function into a listener for the edit event. The event is given a reference to this
// object, so it must be removed before it goes out of scope.
class EditBeganRecorder : public Morvo::Core::ICommand
{
public:
    explicit EditBeganRecorder(std::function<void()> work) : m_work(std::move(work)) {}
    void Execute() override { m_work(); }

private:
    std::function<void()> m_work;
};

// Shared ground for the dialog tests. The fakes are members while the dialogs are locals of the
// tests, so a dialog is always gone before the objects it points to.
struct SetupDialogTest : testing::Test
{
    SetupDialogTest()
    {
        host = ws::test::make_host_window(ws::Rect{0, 0, 400, 300});
        hostWidget = Morvo::GUI::LookupOrCreateWidget(host);
    }

    // A failed Create is recorded but the dialog is still returned, so tests that depend on the
    // window check IsCreated themselves. The flag selects the form with the automation column.
    std::unique_ptr<CGUIControlSetupDialog> Open(bool automation)
    {
        auto dialog =
            std::make_unique<CGUIControlSetupDialog>(&setting, &message, &description, &capture, automation);
        EXPECT_TRUE(dialog->Create(hostWidget));
        return dialog;
    }

    // The dialog's native controls of one class, left to right.
    static std::vector<ws::WindowId> Controls(const CGUIControlSetupDialog& dialog, const std::string& kind)
    {
        std::vector<ws::WindowId> found;
        // A std::function because the lambda has to call itself. It visits each child and then
        // that child's own children, so nested controls are found too.
        std::function<void(ws::WindowId)> walk = [&](ws::WindowId parent)
        {
            for (ws::WindowId child = ws::relative(parent, ws::Rel::first_child); child;
                 child = ws::relative(child, ws::Rel::next))
            {
                if (ws::class_name(child) == kind)
                    found.push_back(child);
                walk(child);
            }
        };
        walk(dialog.GetHandle());
        // Tests address controls by column, so the order must follow the screen and not the order
        // of creation. Controls with the same left edge would come out in no fixed order.
        std::sort(found.begin(), found.end(),
                  [](ws::WindowId a, ws::WindowId b)
                  { return ws::window_rect(a).left < ws::window_rect(b).left; });
        return found;
    }

    // The header labels, in order.
    static std::vector<std::string> Labels(CGUIControlSetupDialog& dialog)
    {
        std::vector<std::string> texts;
        std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
            dialog.GetAdapter().GetRootWidget()->CreateChildIterator());
        // Looks only at direct children of the root, and skips those that are not text labels.
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* label =
                    dynamic_cast<Morvo::GUI::LightWidgets::CTextLightWidget*>(children->GetCurrent()))
                texts.emplace_back(label->GetText().GetValue());
        return texts;
    }

    // The response list as its drop-down shows it, and the current item.
    std::pair<std::vector<std::string>, int> ResponseList(const CGUIControlSetupDialog& dialog)
    {
        const std::vector<ws::WindowId> lists = Controls(dialog, "ComboBox");
        // Without exactly one list the result is an empty vector and index 0, so callers check the
        // size before they index.
        if (lists.size() != 1)
            return {};
        // Queued before the click that opens the list. Dismissing it closes the list without a
        // choice.
        session.responder().expect_drop_list().dismiss();
        ws::test::Pointer(lists[0]).move_to({5, 5}).click();
        const auto requests = session.responder().drop_list_requests();
        if (requests.empty())
            return {};
        // The session keeps the requests of earlier calls, so the last one belongs to this click.
        return {requests.back().items, requests.back().current};
    }

    ws::test::Session session;
    ws::WindowId host{};
    Morvo::GUI::IWidget* hostWidget = nullptr;
    PluginTests::RecordingMIDICCSetting setting;
    PluginTests::ManualMIDICCMessage message;
    // The name shows up in the window title and the unit in the range texts.
    CParamInfo description{Morvo::DataModel::Objects::kParamReal, 0.0, 10.0, 5.0, "Drive", "dB", ""};
    PluginTests::CountingControlCapture capture;
};

} // namespace

// Learning is switched on first so that there is a live subscription to release. The setting and
// the message are used again after the dialog is gone, to reach any listener left behind; a
// learner still attached would have set the channel to 3.
TEST_F(SetupDialogTest, TearDownWithTheWindowOpenReleasesEverything)
{
    auto dialog = Open(true);
    ASSERT_TRUE(dialog->IsCreated());
    dialog->GetLearner().SetEnabled(true);
    dialog.reset(); // under ASan: no use of released members
    EXPECT_FALSE(message.IsWatched());
    setting.SetNumber(12); // nothing left listening to the setting
    message.Send(3, 4);
    EXPECT_EQ(setting.GetChannel(), 0);
}

// Closing by Escape keeps the dialog object, so the same one can be created again. The message
// sent in between must not be learned, and the number changed while it was closed must appear on
// reopening.
TEST_F(SetupDialogTest, EscapeClosesStopsLearningAndReopens)
{
    auto dialog = Open(false);
    ASSERT_TRUE(dialog->IsCreated());
    dialog->GetLearner().SetEnabled(true);
    ws::send(dialog->GetHandle(), ws::msg::key_down, ws::key::escape, 1);
    EXPECT_FALSE(dialog->IsCreated());
    EXPECT_FALSE(dialog->GetLearner().IsEnabled());
    message.Send(2, 9);
    EXPECT_EQ(setting.GetNumber(), 0);
    setting.SetNumber(33); // changed by other code while closed
    EXPECT_TRUE(dialog->Create(hostWidget));
    EXPECT_TRUE(dialog->IsCreated());
    const std::vector<ws::WindowId> edits = Controls(*dialog, "Edit");
    ASSERT_EQ(edits.size(), 2u);
    // The channel box is the left one of the two, the controller number the right one.
    EXPECT_EQ(ws::text(edits[1]), "33");
}

namespace
{

// What differs between the two forms of the dialog. The name becomes the suffix of the test name,
// so it may hold only letters, digits and underscores.
struct SetupSideCase
{
    const char* name;
    bool automation;
    std::vector<std::string> labels;
    size_t checkBoxes; // the learn button included
    const char* firstResponse;
    // Serves as the expected minimum as well: 1 for Output, 0 for Input.
    int defaultChannel;
};

// Header texts are listed label by label, so a two-line heading such as "Enable" over "Autom."
// takes two entries. Output has three buttons, for automation, MIDI and learn; Input lacks the
// first.
const SetupSideCase kSetupSides[] = {
    {"Output",
     true,
     {"Enable", "Autom.", "Enable", "MIDI", "Channel", "(1-16)", "CC", "(0-127)", "Control", "Response",
      "Control", "Min", "Control", "Max"},
     3,
     "Slow 5",
     1},
    {"Input",
     false,
     {"Enable", "MIDI", "Channel", "(0-16)", "CC", "(0-127)", "Control", "Response", "Control", "Min",
      "Control", "Max"},
     2,
     "Fast 5",
     0},
};

// Adds GetParam to the fixture, so that one test body runs for both forms.
class SetupDialogSides : public SetupDialogTest, public testing::WithParamInterface<SetupSideCase>
{
};

} // namespace

TEST_P(SetupDialogSides, ColumnsHeadersAndResponseOrder)
{
    const SetupSideCase& c = GetParam();
    auto dialog = Open(c.automation);
    EXPECT_EQ(ws::text(dialog->GetHandle()), "\"Drive\" - MIDI & Automation Setttings");
    EXPECT_EQ(Labels(*dialog), c.labels);
    EXPECT_EQ(Controls(*dialog, "Button").size(), c.checkBoxes);
    EXPECT_EQ(Controls(*dialog, "Edit").size(), 2u);

    Morvo::DataModel::ICaptureParam* channel = dialog->GetModel().GetObjects().GetParam("channel");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetInfo().GetDefault(), c.defaultChannel);
    EXPECT_EQ(channel->GetInfo().GetMin(), c.defaultChannel);
    EXPECT_EQ(dialog->GetModel().GetObjects().GetParam("automationEnabled", false) != nullptr, c.automation);

    const auto [items, current] = ResponseList(*dialog);
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items.front(), c.firstResponse);
    // Index 6 is the middle of 13 entries, so the default curve has the same name whichever end
    // the list starts from.
    EXPECT_EQ(items[current], "Linear"); // the default curve 6 both ways

    // Curve 12 lies at the far end, where the two orders differ: it reads "Fast 5" in the list
    // that starts with "Slow 5", and the other way round.
    setting.SetCurve(static_cast<Morvo::DataModel::Objects::EParamValueCurve>(12));
    // Gives the dialog a tick to notice a change it did not make itself.
    session.advance(100);
    const auto [after, chosen] = ResponseList(*dialog);
    ASSERT_EQ(after.size(), 13u);
    EXPECT_EQ(after[chosen], c.automation ? "Fast 5" : "Slow 5");
}

INSTANTIATE_TEST_SUITE_P(Sides, SetupDialogSides, testing::ValuesIn(kSetupSides),
                         [](const testing::TestParamInfo<SetupSideCase>& info) { return info.param.name; });

// Sizes are taken from the window rectangles as right minus left and bottom minus top. "Learn" is
// the second button because it stands to the right of the check box.
TEST_F(SetupDialogTest, NativeControlsTakeTheirSizes)
{
    auto dialog = Open(false);
    for (ws::WindowId edit : Controls(*dialog, "Edit"))
    {
        const ws::Rect r = ws::window_rect(edit);
        EXPECT_EQ(r.right - r.left, 30);
        EXPECT_EQ(r.bottom - r.top, 20);
    }
    const std::vector<ws::WindowId> buttons = Controls(*dialog, "Button");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(ws::text(buttons[1]), "Learn");
    const ws::Rect learn = ws::window_rect(buttons[1]);
    EXPECT_EQ(learn.right - learn.left, 60);
    EXPECT_EQ(learn.bottom - learn.top, 25);
    const std::vector<ws::WindowId> lists = Controls(*dialog, "ComboBox");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(ws::window_rect(lists[0]).right - ws::window_rect(lists[0]).left, 72);
}

TEST_F(SetupDialogTest, RangeTextsShowTheUnitOnlyWhenThereIsOne)
{
    struct UnitCase
    {
        const char* unit;
        const char* min;
    };
    // The unit is set before Open on each pass, and the dialog of the previous pass has been
    // destroyed by then. Without a unit the text must end at the number, with no trailing space.
    for (const UnitCase& c : {UnitCase{"dB", "2.00 dB"}, UnitCase{"", "2.00"}})
    {
        description.SetUnit(c.unit);
        setting.SetMin(2.0);
        auto dialog = Open(false);
        // The range texts are light widgets without windows of their own, so Controls cannot find
        // them.
        std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
            dialog->GetAdapter().GetRootWidget()->CreateChildIterator());
        std::vector<std::string> texts;
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* text =
                    dynamic_cast<Morvo::DataModel::GUIWidgets::CGUIParamTextControl*>(children->GetCurrent()))
                texts.emplace_back(text->GetViewer().GetValue());
        ASSERT_EQ(texts.size(), 2u) << c.unit;
        EXPECT_EQ(texts[0], c.min) << c.unit;
    }
}

// Learning writes to the setting, and the edit boxes follow on the next tick, hence the advance
// between the message and the checks.
TEST_F(SetupDialogTest, LearnShowsTheNewControllerAtTheNextTick)
{
    auto dialog = Open(true);
    const std::vector<ws::WindowId> edits = Controls(*dialog, "Edit");
    ASSERT_EQ(edits.size(), 2u);
    dialog->GetLearner().SetEnabled(true);
    message.Send(7, 42);
    session.advance(100);
    EXPECT_EQ(ws::text(edits[0]), "7");
    EXPECT_EQ(ws::text(edits[1]), "42");
}

TEST_F(SetupDialogTest, AGestureOnAControlBeginsTheCaptureThenTheEditEvent)
{
    auto dialog = Open(false);
    std::vector<std::string> order;
    // Both callbacks append to one list, so its content proves the order and also that each fired
    // exactly once.
    capture.onBegin = [&]
    {
        order.push_back("begin");
    };
    EditBeganRecorder recorder{[&]
                               {
                                   order.push_back("edit");
                               }};
    dialog->GetEditBeganEvent().AddListener(recorder);
    const std::vector<ws::WindowId> buttons = Controls(*dialog, "Button");
    ASSERT_FALSE(buttons.empty());
    // In the form without automation the leftmost button is the MIDI check box, so this click also
    // switches MIDI on.
    ws::test::Pointer(buttons[0]).move_to({3, 3}).click();
    session.pump();
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "edit"}));
    // A capture left open would make the two counts differ.
    EXPECT_EQ(capture.begun, capture.ended);
    EXPECT_TRUE(setting.IsMidiEnabled());
    // The recorder was declared after the dialog and is destroyed before it, so the event must let
    // go of it here.
    dialog->GetEditBeganEvent().RemoveListener(&recorder);
}
