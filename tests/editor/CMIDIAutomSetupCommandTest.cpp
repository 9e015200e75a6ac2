/*
 * Runs the setup menu of a skin control without a user: a responder answers each pop-up from a
 * script and records what its rows showed, while fakes log what the command does to the setting,
 * the capture and the defaults flag. Execute asks for its answer while it runs, so the script must
 * be filled beforehand. The positions are 0 for learn, 1 for unlearn, 2 for automation, 3 for the
 * control's settings and 4 for those of all controls. The learner and the settings window live on
 * between runs and end with the command.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "core/events/ICapture.h"
#include "core/events/TValue.h"
#include "dsp/descriptions/CParamInfo.h"
#include "editor/settings/CGUIControlSetupDialog.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/midi/CMIDILearner.h"
#include "plugin/midi/MIDIFakes.h"

#include "ws/dialog.h"
#include "ws/input.h"
#include "ws/responder.h"
#include "ws/test.h"
#include "ws/ui.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Command = Morvo::Audio::Plugin::CAudioPluginSkinGUI::CMIDIAutomSetupCommand;

struct ShownItem
{
    std::string text;
    bool ticked = false;
    bool greyed = false;
};

// Answers each pop-up with the next scripted position (-1: dismissed) and
// keeps what every item showed then.
class SetupMenuResponder : public ws::Responder
{
public:
    int message_box(const ws::MessageBoxRequest&) override { return 0; }
    // The rows are recorded before an answer is chosen, so a dismissed menu is kept as well. An
    // empty script behaves like a dismissal, and the result is a position and not a command id.
    std::vector<int> popup_menu(const ws::MenuRequest& request) override
    {
        std::vector<ShownItem> items;
        for (int i = 0; i < ws::item_count(request.menu); ++i)
        {
            ws::ItemInfo info;
            // The mask selects the fields that are filled in. Without the string and state bits
            // the text and the ticks would be missing.
            info.mask = ws::miim::state | ws::miim::string;
            ws::item(request.menu, i, info);
            // Either of the two flags counts as greyed.
            items.push_back({info.text, (info.state & ws::mfs::checked) != 0,
                             (info.state & (ws::mfs::grayed | ws::mfs::disabled)) != 0});
        }
        shown.push_back(std::move(items));
        if (answers.empty())
            return {};
        const int answer = answers.front();
        answers.pop_front();
        if (answer < 0)
            return {};
        return {answer};
    }

    // Used from the front, one entry per pop-up. A negative entry is used up too.
    std::deque<int> answers;
    std::vector<std::vector<ShownItem>> shown;
};

class CountingMenuCommand : public Morvo::Core::ICommand
{
public:
    void Execute() override { ++runs; }
    int runs = 0;
};

struct SetupMenuTest : testing::Test
{
    SetupMenuTest()
    {
        // The session is a member and therefore already running when this body creates the window
        // and swaps the responder.
        host = ws::test::make_host_window(ws::Rect{0, 0, 400, 300});
        ws::set_responder(&responder);
    }
    // Members are destroyed in reverse order, so the responder goes before the session. Putting
    // the session's own one back first keeps the library from holding a pointer to a destroyed
    // object.
    ~SetupMenuTest() override { ws::set_responder(&session.responder()); }

    std::unique_ptr<Command> Make(bool automation)
    {
        // The command is given the addresses of fixture members and has to be destroyed before
        // them, which the local pointers in the tests take care of.
        return std::make_unique<Command>(Morvo::GUI::LookupOrCreateWidget(host), &setting, &message,
                                         &description, &capture, &changed, &defaults, &allControls,
                                         automation);
    }

    ws::test::Session session;
    SetupMenuResponder responder;
    ws::WindowId host{};
    PluginTests::RecordingMIDICCSetting setting;
    PluginTests::ManualMIDICCMessage message;
    Morvo::DataModel::Objects::CParamInfo description{
        Morvo::DataModel::Objects::kParamReal, 0, 10, 5, "Drive", "dB", ""};
    PluginTests::CountingControlCapture capture;
    CountingMenuCommand changed;
    // Starts as true, so a run that clears it can be told from one that leaves it alone.
    Morvo::Core::TValue<bool, Morvo::Core::CEventProvider> defaults{true};
    CountingMenuCommand allControls;
};

struct MenuCase
{
    const char* name;
    bool automation;
    std::vector<int> earlier; // choices of earlier runs
    int choice;
    // After the last run.
    bool learning;
    // Covers the last run only, because the log is cleared after the earlier ones.
    std::vector<std::string> settingCalls;
    bool defaults;
    int allControlsRuns;
};

// LearnAgainStops picks 0 twice: the first run creates the learner and clears the defaults, the
// second removes the learner without touching the setting. For AutomationGreyedOnInput the
// responder returns 2 although that row is greyed, so the command itself has to turn the choice
// down. Where the defaults stay true, as for Dismissed, no run has cleared them.
const MenuCase kMenuCases[] = {
    {"Learn", false, {}, 0, true, {"SetMidiEnabled 1"}, false, 0},
    {"LearnAgainStops", false, {0}, 0, false, {}, false, 0},
    {"UnlearnWithoutLearner", false, {}, 1, false, {"SetMidiEnabled 0"}, true, 0},
    {"UnlearnStopsLearning", false, {0}, 1, false, {"SetMidiEnabled 0"}, false, 0},
    {"AutomationOnOutput", true, {}, 2, false, {"SetAutomationEnabled 1"}, false, 0},
    {"AutomationGreyedOnInput", false, {}, 2, false, {}, true, 0},
    {"AllControls", false, {}, 4, false, {}, true, 1},
    {"Dismissed", true, {}, -1, false, {}, true, 0},
};

class SetupMenuTable : public SetupMenuTest, public testing::WithParamInterface<MenuCase>
{
};

TEST_P(SetupMenuTable, ChoiceActsInOneGesture)
{
    const MenuCase& c = GetParam();
    auto command = Make(c.automation);
    for (int earlier : c.earlier)
    {
        responder.answers.push_back(earlier);
        command->Execute();
    }
    setting.calls.clear();
    responder.answers.push_back(c.choice);
    command->Execute();

    EXPECT_EQ(command->GetLearner() != nullptr, c.learning);
    if (command->GetLearner())
    {
        EXPECT_TRUE(command->GetLearner()->IsEnabled());
    }
    EXPECT_EQ(setting.calls, c.settingCalls);
    EXPECT_EQ(defaults.GetValue(), c.defaults);
    EXPECT_EQ(allControls.runs, c.allControlsRuns);
    // A dismissed menu counts too: each run opens and closes exactly one gesture, so one earlier
    // choice plus the last gives 2.
    const int runs = static_cast<int>(c.earlier.size()) + 1;
    EXPECT_EQ(capture.begun, runs);
    EXPECT_EQ(capture.ended, runs);
    // No row picks position 3, the one that would open the window.
    EXPECT_EQ(command->GetSetupWindow(), nullptr);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Choices, SetupMenuTable, testing::ValuesIn(kMenuCases),
                         [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

TEST_F(SetupMenuTest, ItemsShowTicksAndGreying)
{
    // Automation is switched on in the setting while the command is built without it, so row 2 is
    // ticked and greyed at once.
    setting.SetAutomationEnabled(true);
    auto command = Make(false);
    // The first run starts learning and the second is dismissed. As the rows are recorded before
    // the choice takes effect, the tick on MIDI Learn appears only in the second record.
    responder.answers = {0, -1};
    command->Execute();
    command->Execute();
    ASSERT_EQ(responder.shown.size(), 2u);
    const std::vector<std::string> texts = {"MIDI Learn", "MIDI Unlearn", "Enable Automation",
                                            "Control Settings...", "All Controls Settings..."};
    for (const auto& items : responder.shown)
    {
        ASSERT_EQ(items.size(), texts.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(items[i].text, texts[i]);
            EXPECT_EQ(items[i].greyed, i == 2) << i;
        }
        EXPECT_TRUE(items[2].ticked);
    }
    EXPECT_FALSE(responder.shown[0][0].ticked);
    EXPECT_TRUE(responder.shown[1][0].ticked);
}

TEST_F(SetupMenuTest, LearnerWritesTheNextControllerUntilStopped)
{
    auto command = Make(true);
    responder.answers = {0};
    command->Execute();
    // The channel comes first and the controller number second, which the two checks below confirm
    // with 4 and 21.
    message.Send(4, 21);
    EXPECT_EQ(setting.GetNumber(), 21);
    EXPECT_EQ(setting.GetChannel(), 4);
    // Choosing learn again stops the learner, so controller 30 is ignored and the number stays 21.
    responder.answers = {0};
    command->Execute();
    message.Send(5, 30);
    EXPECT_EQ(setting.GetNumber(), 21);
}

TEST_F(SetupMenuTest, ControlSettingsTwiceBuildsOneWindowAndMovesIt)
{
    auto command = Make(true);
    // The window opens at the pointer, so the cursor has to be placed before the command runs.
    ws::set_cursor_pos(ws::Point{50, 60});
    responder.answers = {3};
    command->Execute();
    Morvo::Audio::Plugin::CGUIControlSetupDialog* window = command->GetSetupWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsCreated());
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(ws::owner(window->GetHandle()), host);
    EXPECT_EQ(ws::window_rect(window->GetHandle()).left, 50);
    EXPECT_EQ(ws::window_rect(window->GetHandle()).top, 60);

    ws::set_cursor_pos(ws::Point{120, 90});
    responder.answers = {3};
    command->Execute();
    // The same window is shown again at the new pointer position. A second dialog would have
    // another address.
    EXPECT_EQ(command->GetSetupWindow(), window);
    EXPECT_EQ(ws::window_rect(window->GetHandle()).left, 120);
    EXPECT_EQ(ws::window_rect(window->GetHandle()).top, 90);
    EXPECT_EQ(capture.begun, 2);
    EXPECT_EQ(capture.ended, 2);
    command.reset(); // tears down with the window open
    EXPECT_FALSE(message.IsWatched());
}

TEST_F(SetupMenuTest, EditInTheWindowClearsTheDefaultsInOneGesture)
{
    auto command = Make(false);
    responder.answers = {3};
    command->Execute();
    Morvo::Audio::Plugin::CGUIControlSetupDialog* window = command->GetSetupWindow();
    ASSERT_NE(window, nullptr);
    // Opening the window was itself a gesture, so the counters restart to hold only what the edit
    // causes.
    capture.begun = capture.ended = 0;
    std::vector<bool> defaultsAtBegin;
    // Samples the flag at the start of each gesture, which later shows in which order the gestures
    // and the clearing happened.
    capture.onBegin = [&]
    {
        defaultsAtBegin.push_back(defaults.GetValue());
    };

    // Any button of the window.
    ws::WindowId box = nullptr;
    // Searches depth first and stops at the first button. It is a std::function because the lambda
    // has to call itself by name.
    std::function<void(ws::WindowId)> find = [&](ws::WindowId parent)
    {
        for (ws::WindowId child = ws::relative(parent, ws::Rel::first_child); child && !box;
             child = ws::relative(child, ws::Rel::next))
        {
            if (ws::class_name(child) == "Button")
                box = child;
            else
                find(child);
        }
    };
    find(window->GetHandle());
    ASSERT_NE(box, nullptr);
    ws::test::Pointer(box).move_to(ws::Point{3, 3}).click();
    session.pump();

    // The control's gesture begins first, then the edit-began handler runs
    // its own gesture.
    ASSERT_GE(defaultsAtBegin.size(), 2u);
    // Still true when the first gesture begins, so the defaults are cleared inside the gesture and
    // belong to the same step.
    EXPECT_TRUE(defaultsAtBegin[0]);
    EXPECT_FALSE(defaults.GetValue());
    EXPECT_EQ(capture.begun, capture.ended);
}

TEST_F(SetupMenuTest, TearDownLeavesNothingSubscribed)
{
    {
        // The inner scope destroys the command while the learner is active and the window is open,
        // before the checks that follow.
        auto command = Make(true);
        responder.answers = {0, 3};
        command->Execute();
        EXPECT_EQ(changed.runs, 2); // MIDI switch and the defaults flag
        command->Execute();
    }
    // Both values are changed after the command is gone. A subscription left behind would raise
    // the count above 2.
    setting.SetMidiEnabled(false);
    defaults.SetValue(true);
    EXPECT_EQ(changed.runs, 2);
    EXPECT_FALSE(message.IsWatched());
}

} // namespace
