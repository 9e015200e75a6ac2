/*
 * Tests the editor's OpenPresetSettings and OpenGlobalSettings from the simulated clicks down to
 * what they write. OpenersTest connects recording fakes to the editor, opens it and clears the
 * records, so later entries come from the code under test. A test queues its steps on a
 * StepResponder, calls an opener or a control's setup action, pumps the session where work may
 * still be pending, and then compares the fakes, the undo history and the loaded skin. Preset mode
 * is expected to write to the MIDI settings, the flags and the editor's skin, and global mode to
 * RecordingGlobals.
 */
#include "../EditorTestSupport.h"
#include "SettingsTestSupport.h"

#include "core/events/TValue.h"
#include "datamodel/objects/CProductInfo.h"
#include "plugin/midi/CMIDICCMessage.h"
#include "plugin/midi/IMIDIController.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"
#include "skin/model/CSkinModelExposure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SettingsTest
{
namespace
{

using Morvo::Audio::Plugin::IMIDICCSetting;
using SettingVector = Morvo::Containers::IVector<IMIDICCSetting>;
using ConstSettingVector = Morvo::Containers::IConstVector<IMIDICCSetting>;
using PluginFlag = Morvo::Core::TValue<bool, Morvo::Core::CEventProvider>;

// A MIDI controller over recording settings.
class FakeController : public Morvo::Audio::Plugin::IMIDIController
{
public:
    FakeController(int inputCount, int outputCount) : inputs(inputCount), outputs(outputCount) {}
    const SettingVector& GetInputSettings() const override { return inputs; }
    SettingVector& GetInputSettings() override { return inputs; }
    const SettingVector& GetOutputSettings() const override { return outputs; }
    SettingVector& GetOutputSettings() override { return outputs; }
    Morvo::Audio::Plugin::IMIDICCMessage& GetLastMessage() override { return last; }

    FakeSettings inputs;
    FakeSettings outputs;
    Morvo::Audio::Plugin::CMIDICCMessage last;
};

// Global settings that log their setters; their MIDI settings carry
// channel 11 on inputs and 12 on outputs.
class RecordingGlobals : public Morvo::Audio::Plugin::IAudioPluginDefaultSettings
{
public:
    void Load() override {}
    void Save() override { log.push_back("Save"); }
    void SetSkinFile(const char* path) override
    {
        // Keeps its own copy, so the caller's pointer need not outlive the call and GetSkinFile
        // returns what was last set.
        skin = path;
        log.push_back("SetSkinFile " + skin);
    }
    void SetInputCCSettings(const ConstSettingVector& settings) override
    {
        // Logs the count and the channel of the first setting, for example "SetInputCCSettings 2
        // 11" for two inputs on channel 11. An empty list logs -1 instead of asking for item 0.
        log.push_back("SetInputCCSettings " + std::to_string(settings.GetCount()) + " " +
                      std::to_string(settings.GetCount() ? settings.Get(0).GetChannel() : -1));
    }
    void SetOutputCCSettings(const ConstSettingVector& settings) override
    {
        log.push_back("SetOutputCCSettings " + std::to_string(settings.GetCount()));
    }
    void SetOutputRefreshRate(double value) override
    {
        rate = value;
        // The cast makes 20.0 log as "20"; std::to_string on the double would give "20.000000".
        log.push_back("SetOutputRefreshRate " + std::to_string(int(value)));
    }
    void SetProgramChangeChannel(int) override {}
    void GetSkinFile(char** out) const override { *out = EditorTest::NewText(skin); }
    void GetInputCCSettings(SettingVector& settings) const override { Fill(settings, 11); }
    void GetOutputCCSettings(SettingVector& settings) const override { Fill(settings, 12); }
    double GetOutputRefreshRate() const override { return rate; }
    int GetProgramChangeChannel() const override { return 0; }
    void GetDefaultSkinFile(char** out) const override { *out = EditorTest::NewText(skin); }
    void ResetInputCCSettings(SettingVector&) const override {}
    void ResetOutputCCSettings(SettingVector&) const override {}
    double GetDefaultOutputRefreshRate() const override { return 20.0; }
    Morvo::Core::IEventProvider* GetInputCCSettingsChangedEvent() const override { return &m_event; }
    Morvo::Core::IEventProvider* GetOutputCCSettingsChangedEvent() const override { return &m_event; }
    Morvo::Core::IEventProvider* GetOutputRefreshRateChangedEvent() const override { return &m_event; }

    std::string skin;
    double rate = 20.0;
    std::vector<std::string> log;

private:
    // Changes only the entries the caller's vector already has and adds none, so the caller must
    // size it first; an empty vector stays empty.
    static void Fill(SettingVector& settings, int channel)
    {
        for (int i = 0; i < settings.GetCount(); ++i)
            settings.Get(i).SetChannel(channel);
    }
    // One provider serves all three changed events. It is mutable because the const getters hand
    // out a non-const pointer to it.
    mutable Morvo::Core::CEventProvider m_event;
};

// Shows the output parameters through the const parameter interface that the connections expect.
// It holds only a reference, so the FakeParams must be declared before it and outlive it.
class ConstOutputs : public Morvo::Containers::IVector<Morvo::DataModel::IConstCaptureParam>
{
public:
    explicit ConstOutputs(FakeParams& params) : m_params(params) {}
    int GetCount() const override { return m_params.GetCount(); }
    const Morvo::DataModel::IConstCaptureParam& Get(int index) const override { return m_params.Get(index); }
    Morvo::DataModel::IConstCaptureParam& Get(int index) override { return m_params.Get(index); }

private:
    FakeParams& m_params;
};

class CountingCommand : public Morvo::Core::ICommand
{
public:
    void Execute() override { ++runs; }
    int runs = 0;
};

// Compared whole with the titles the responder collects. The first word is the second string of
// the fixture's product, so the two must change together.
constexpr const char* kPresetTitle = "Vandrel Current Preset Settings";
constexpr const char* kGlobalTitle = "Vandrel Global Settings";

struct OpenersTest : EditorTest::EditorFixture
{
    // The connections are filled in before SetPlugin hands them to the editor, and the editor is
    // opened last, so that it finds every part in place.
    OpenersTest()
    {
        otherSkin = skins.Write("b.skml", EditorTest::kEditorSkin);
        globals.skin = skinPath;
        connections.productInfo = &product;
        connections.midiController = &midi;
        connections.defaultSettings = &globals;
        connections.inputParams = &inputParams;
        connections.outputParams = &outputView;
        connections.midiInputDefault = &inputDefault;
        connections.midiOutputDefault = &outputDefault;
        // Channels 3 and 4 differ from each other and from the 11 and 12 of the global settings,
        // so a channel read later tells where it came from.
        for (auto& setting : midi.inputs.items)
            setting.SetChannel(3);
        for (auto& setting : midi.outputs.items)
            setting.SetChannel(4);
        // The setup calls above must not count as writes, since the tests judge by the recorded
        // calls.
        for (auto& setting : midi.inputs.items)
            setting.calls.clear();
        for (auto& setting : midi.outputs.items)
            setting.calls.clear();
        editor->SetPlugin(&connections);
        EXPECT_TRUE(editor->Open(host));
        // Added after Open, so that state changes raised while opening are not counted.
        editor->GetStateChangedEvent()->AddListener(stateChanges);
        loads = 0;
    }
    // The editor goes before the plug-in parts its skin still watches.
    ~OpenersTest() override
    {
        editor->GetStateChangedEvent()->RemoveListener(&stateChanges);
        editor->GetSkinWidget().GetLoadedChangedEvent().RemoveListener(&countLoads);
        // The editor belongs to the base fixture, whose members are destroyed after the ones
        // declared here. Without this reset it would still exist while the settings, parameters
        // and flags it was connected to are already gone.
        editor.reset();
    }

    // The preset's own skin, with the counters at zero.
    void UseOwnSkin()
    {
        editor->LoadPresetSkin(skinPath.c_str());
        // Work left over from the load has to run before the counters are cleared, or it would be
        // counted against the test. The state listener's count is not cleared here: the write-back
        // test still expects one run in total, so loading a preset skin must not raise that event.
        session.pump();
        editor->SetChangedSincePresetLoaded(false);
        history.saves = 0;
        loads = 0;
    }
    bool Untouched() const { return midi.inputs.Untouched() && midi.outputs.Untouched(); }

    Morvo::DataModel::Objects::CProductInfo product{"Ombrel", "Vandrel", "1.0", "", ""};
    FakeController midi{2, 1};
    FakeController outputsOnly{0, 1};
    RecordingGlobals globals;
    FakeParams inputParams{2};
    FakeParams outputParams{1};
    ConstOutputs outputView{outputParams};
    PluginFlag inputDefault{false};
    PluginFlag outputDefault{false};
    CountingCommand stateChanges;
    std::string otherSkin;
};

// One round of preset settings: the two flags as they stand before opening, what the user does,
// and the state expected after Ok. No case touches the output switch, so the output flag is
// expected to keep its starting value.
struct WriteBackCase
{
    const char* name;
    bool inputGlobal;
    bool outputGlobal;
    // Given to OpenPresetSettings: 1 asks for the input page, -1 for no page in particular, which
    // in a new fixture shows the general page.
    int page;
    // On the page shown: tick its first switch ("Use global skin" or "Use
    // global setting"), type a new skin path.
    bool tick;
    bool newSkin;
    // Expected channels: 3 and 4 are the preset's own values, 11 and 12 the global ones copied in.
    int inputChannel;
    int outputChannel;
    bool inputFlag;
    // Expected number of skin loads. It also picks the expected path: zero means the preset's own
    // skin, anything else the other one.
    int loads;
    bool usesGlobalSkin;
};

// In InputTickedOnItsPage the inputs start on channel 3, the tick switches them to the global
// settings, and Ok writes 11 and raises the input flag while the outputs stay on 4. In
// GlobalSkinTicked the global skin is the other file, so one load takes the editor there.
const WriteBackCase kWriteBacks[] = {
    {"EditedCopies", false, false, -1, false, false, 3, 4, false, 0, false},
    {"GlobalInputs", true, false, -1, false, false, 11, 4, true, 0, false},
    {"GlobalOutputsAndANewSkin", false, true, -1, false, true, 3, 12, false, 1, false},
    {"InputTickedOnItsPage", false, false, 1, true, false, 11, 4, true, 0, false},
    {"GlobalSkinTicked", false, false, -1, true, false, 3, 4, false, 1, true},
};

class PresetWriteBack : public OpenersTest, public testing::WithParamInterface<WriteBackCase>
{
};

TEST_P(PresetWriteBack, OkWritesTheModesValuesOnce)
{
    const WriteBackCase& c = GetParam();
    globals.skin = otherSkin; // a global skin other than the preset's
    UseOwnSkin();
    inputDefault.SetValue(c.inputGlobal);
    outputDefault.SetValue(c.outputGlobal);
    StepResponder steps(session.responder());
    steps.steps.push_back(
        [&](const ws::ModalView& view, ws::Actions& actions)
        {
            const std::string none;
            if (c.tick)
                actions.click_window(StepResponder::Shown(view, "Button", &none).at(0));
            if (c.newSkin)
            {
                const std::vector<ws::WindowId> edits = StepResponder::Shown(view, "Edit");
                ASSERT_FALSE(edits.empty());
                // The path read back after Ok must equal the other skin exactly, so the typed text
                // has to replace the old path and not be added to it.
                actions.click_window(edits[0]);
                actions.type(otherSkin);
            }
            actions.click_window(StepResponder::Button(view, "Ok"));
        });
    editor->OpenPresetSettings(c.page);
    session.pump();
    EXPECT_EQ(steps.titles, std::vector<std::string>{kPresetTitle});

    EXPECT_EQ(midi.inputs.items[0].GetChannel(), c.inputChannel);
    EXPECT_EQ(midi.inputs.items[1].GetChannel(), c.inputChannel);
    EXPECT_EQ(midi.outputs.items[0].GetChannel(), c.outputChannel);
    EXPECT_FALSE(midi.inputs.items[0].calls.empty()); // copied even when equal
    EXPECT_EQ(inputDefault.GetValue(), c.inputFlag);
    EXPECT_EQ(outputDefault.GetValue(), c.outputGlobal);
    EXPECT_EQ(loads, c.loads);
    EXPECT_EQ(editor->IsUsingDefaultSkin(), c.usesGlobalSkin);
    EXPECT_EQ(std::string(editor->GetSkinFilePath()), c.loads ? otherSkin : skinPath);
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());
    // One history entry and one state change for the whole dialog, however much it altered:
    // GlobalOutputsAndANewSkin changes both the output channel and the skin and still expects 1.
    EXPECT_EQ(history.saves, 1);
    EXPECT_EQ(stateChanges.runs, 1);
    // Preset mode may read channels and a skin path from the global settings, but must neither set
    // nor save them.
    EXPECT_TRUE(globals.log.empty());
}

// The case names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, PresetWriteBack, testing::ValuesIn(kWriteBacks),
                         [](const testing::TestParamInfo<WriteBackCase>& info) { return info.param.name; });

TEST_F(OpenersTest, TheTableEditReachesThePresetOnlyAfterOk)
{
    // Cancel runs first because its checks need a preset that nobody has written to; the Ok round
    // then changes it for good.
    for (const char* button : {"Cancel", "Ok"})
    {
        StepResponder steps(session.responder());
        steps.steps.push_back(
            [&](const ws::ModalView& view, ws::Actions& actions)
            {
                const std::vector<ws::WindowId> edits = StepResponder::Shown(view, "Edit");
                ASSERT_FALSE(edits.empty());
                actions.click_window(edits[0]); // "All Parameters " channel
                actions.type("5");
                // Enter commits the field but must leave the dialog open, because the next step
                // acts on the same one.
                actions.key(ws::key::enter, 0);
            });
        steps.steps.push_back(
            [&](const ws::ModalView& view, ws::Actions& actions)
            {
                const std::vector<ws::WindowId> edits = StepResponder::Shown(view, "Edit");
                // One field for all parameters and two for each of the two input rows: 1 + 2 * 2 =
                // 5. Fields 1 and 3 are therefore the channels of the two rows.
                ASSERT_EQ(edits.size(), 5u);
                EXPECT_EQ(ws::text(edits[1]), "5"); // shown in the rows at once
                EXPECT_EQ(ws::text(edits[3]), "5");
                actions.click_window(StepResponder::Button(view, button));
            });
        editor->OpenPresetSettings(1);
        session.pump();
        if (std::string(button) == "Cancel")
        {
            EXPECT_TRUE(Untouched()); // nothing while open, nothing after
            EXPECT_EQ(history.saves, 0);
            EXPECT_EQ(stateChanges.runs, 0);
            EXPECT_FALSE(editor->IsChangedSincePresetLoaded());
        }
    }
    EXPECT_EQ(midi.inputs.items[0].GetChannel(), 5);
    EXPECT_EQ(midi.inputs.items[1].GetChannel(), 5);
    // The edit was made on the input page, so the output keeps the channel from the fixture.
    EXPECT_EQ(midi.outputs.items[0].GetChannel(), 4);
}

TEST_F(OpenersTest, CancelEscapeAndTheCloseBoxWriteNothing)
{
    using Act = std::function<void(const ws::ModalView&, ws::Actions&)>;
    const Act closes[] = {
        [](const ws::ModalView& view, ws::Actions& a)
        { a.click_window(StepResponder::Button(view, "Cancel")); },
        [](const ws::ModalView& view, ws::Actions& a)
        {
            // Typing left the focus in the path field. It is moved to the dialog first, so that
            // Escape goes there and not to the edit control.
            ws::set_focus(view.top);
            a.key(ws::key::escape, 0);
        },
        [](const ws::ModalView&, ws::Actions& a) { a.close(); },
    };
    // Three ways to close times two modes gives six dialogs. The checks come after the loops, so a
    // write by any one of them fails the test.
    for (const Act& close : closes)
        for (bool global : {false, true})
        {
            StepResponder steps(session.responder());
            steps.steps.push_back(
                [&](const ws::ModalView& view, ws::Actions& actions)
                {
                    const std::vector<ws::WindowId> edits = StepResponder::Shown(view, "Edit");
                    ASSERT_FALSE(edits.empty());
                    actions.click_window(edits[0]);
                    // Leaves an unsaved change in the dialog, so that there is something to
                    // discard.
                    actions.type(otherSkin);
                    close(view, actions);
                });
            if (global)
                editor->OpenGlobalSettings();
            else
                editor->OpenPresetSettings(-1);
            session.pump();
            EXPECT_EQ(steps.titles.size(), 1u);
        }
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(globals.log.empty());
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(history.saves, 0);
    EXPECT_EQ(stateChanges.runs, 0);
    EXPECT_FALSE(inputDefault.GetValue());
}

TEST_F(OpenersTest, GlobalOkSetsTheFourThenSavesAndReloadsOnlyAGlobalSkinInUse)
{
    // The editor runs on the preset's skin in the first round and on the global one in the second.
    // Both rounds write the same global values; only the second may touch the editor.
    for (bool ownSkin : {true, false})
    {
        if (ownSkin)
            UseOwnSkin();
        // The first round leaves the other skin in the global settings. Without putting the old
        // path back, the second round would type the path already in use and the expected reload
        // would prove little.
        globals.skin = skinPath;
        if (!ownSkin)
        {
            Morvo::Serialization::CMemDataObject state;
            // Restoring a state with this flag set is how the test puts the editor on the global
            // skin.
            state.WriteBool("useDefault", true);
            editor->DeSerializeFrom(state);
            ASSERT_TRUE(editor->IsUsingDefaultSkin());
        }
        globals.log.clear();
        StepResponder steps(session.responder());
        steps.steps.push_back(
            [&](const ws::ModalView& view, ws::Actions& actions)
            {
                const std::vector<ws::WindowId> edits = StepResponder::Shown(view, "Edit");
                ASSERT_EQ(edits.size(), 2u); // the path and the rate
                actions.click_window(edits[0]);
                actions.type(otherSkin);
                actions.click_window(edits[1]);
                // Not a usable rate: the log below must still show the former 20.
                actions.type("nan");
                actions.click_window(StepResponder::Button(view, "Ok"));
            });
        // The first round and the restored state may already have moved the history count, so only
        // the difference is compared.
        const int savesBefore = history.saves;
        loads = 0;
        editor->OpenGlobalSettings();
        session.pump();
        EXPECT_EQ(steps.titles, std::vector<std::string>{kGlobalTitle});
        // The whole sequence is compared, so each setter must run exactly once, and Save must come
        // last to include the four values.
        EXPECT_EQ(globals.log,
                  (std::vector<std::string>{"SetInputCCSettings 2 11", "SetOutputCCSettings 1",
                                            "SetSkinFile " + otherSkin, "SetOutputRefreshRate 20", "Save"}));
        EXPECT_TRUE(Untouched());
        EXPECT_EQ(loads, ownSkin ? 0 : 1) << ownSkin;
        // With its own skin the editor is unaffected by the new global path, so there is neither a
        // load nor a history entry. With the global skin in use both happen once.
        EXPECT_EQ(history.saves - savesBefore, ownSkin ? 0 : 1) << ownSkin;
        EXPECT_EQ(std::string(editor->GetSkinFilePath()), ownSkin ? skinPath : otherSkin);
    }
}

TEST_F(OpenersTest, EachModeReopensOnItsOwnLastTab)
{
    std::vector<intptr_t> shown;
    const auto recordAndCancel = [&](const ws::ModalView& view, ws::Actions& actions)
    {
        const std::vector<ws::WindowId> tabs = StepResponder::Shown(view, "SysTabControl32");
        // -9 is no tab index, so a dialog without a tab control fails the comparison below instead
        // of crashing on an empty list.
        shown.push_back(tabs.empty() ? -9 : ws::send(tabs[0], ws::tcm::get_current, 0, 0).value);
        actions.click_window(StepResponder::Button(view, "Cancel"));
    };
    StepResponder steps(session.responder());
    // One copy of the step for each of the four openings below.
    for (int run = 0; run < 4; ++run)
        steps.steps.push_back(recordAndCancel);
    // Asking for 2 shows 2, and the next call with -1 returns to it. Global mode still starts on
    // its own 0, and asking for 1 overrides the remembered preset tab, which gives 2, 2, 0, 1. No
    // pump is needed, as each dialog has closed when its opener returns.
    editor->OpenPresetSettings(2);
    editor->OpenPresetSettings(-1);
    editor->OpenGlobalSettings();
    editor->OpenPresetSettings(1);
    EXPECT_EQ(shown, (std::vector<intptr_t>{2, 2, 0, 1}));
}

TEST_F(OpenersTest, AllControlsSettingsOpensTheControlsSideOnceItsMenuIsDone)
{
    for (const bool output : {false, true})
    {
        const std::string id = output ? "Show_dsp.output0_ControlSetup" : "Show_dsp.input0_ControlSetup";
        Morvo::AppEngine::CSkinModelExposure exposure;
        // The path has to be exposed and published before the lookup below can be expected to find
        // the control's setup action.
        exposure.AddExposedPath(id.c_str());
        editor->PublishEditorObjects(&exposure);
        Morvo::DataModel::IConstAction* action =
            editor->GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects().GetAction(id.c_str(), false);
        ASSERT_NE(action, nullptr) << id;
        std::vector<intptr_t> shown;
        StepResponder steps(session.responder());
        steps.steps.push_back(
            [&](const ws::ModalView& view, ws::Actions& actions)
            {
                const std::vector<ws::WindowId> tabs = StepResponder::Shown(view, "SysTabControl32");
                ASSERT_EQ(tabs.size(), 1u);
                shown.push_back(ws::send(tabs[0], ws::tcm::get_current, 0, 0).value);
                actions.click_window(StepResponder::Button(view, "Cancel"));
            });
        // The menu choice is queued first because the popup runs inside Execute.
        session.responder().expect_popup().choose({"All Controls Settings..."});
        action->Execute();
        EXPECT_TRUE(steps.titles.empty()) << id; // not inside the menu's gesture
        // Execute has only left a request behind; the dialog opens, runs its step and closes while
        // the session is pumped.
        session.pump();
        EXPECT_EQ(shown, std::vector<intptr_t>{output ? 2 : 1}) << id;
    }
}

// The control's menu command, released with the skin, is still on the
// stack when the dialog was asked for: a skin reload must wait for it.
TEST_F(OpenersTest, ASkinReloadFromAllControlsSettingsOutlivesTheControlsMenu)
{
    // Skins whose button asks for the first input's setup action.
    const char* skin = "<SKIN><INVISIBLE_ACTION_BUTTON action_id=\"Show_dsp.input0_ControlSetup\"/></SKIN>";
    // Both skins carry the same button, so the setup action is asked for before and after the
    // switch. They are two files so that going from one to the other is a real load.
    skinPath = skins.Write("own.skml", skin);
    otherSkin = skins.Write("global.skml", skin);
    globals.skin = otherSkin;
    UseOwnSkin();
    const char* id = "Show_dsp.input0_ControlSetup";
    Morvo::DataModel::IConstAction* action =
        editor->GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects().GetAction(id, false);
    ASSERT_NE(action, nullptr);
    StepResponder steps(session.responder());
    steps.steps.push_back(
        [&](const ws::ModalView& view, ws::Actions&)
        {
            const std::vector<ws::WindowId> tabs = StepResponder::Shown(view, "SysTabControl32");
            ASSERT_EQ(tabs.size(), 1u);
            ws::Rect general;
            // The dialog opens on the input page, but the skin switch is on the general one, so
            // this step clicks tab 0 by position. The rectangle is relative to the tab control: a
            // tab from 2 to 60 is hit at x = 31, three pixels below its top, and the point is then
            // converted to screen coordinates.
            ws::send(tabs[0], ws::tcm::get_item_rect, 0, reinterpret_cast<intptr_t>(&general));
            ws::input::mouse_move(
                ws::to_screen(tabs[0], {(general.left + general.right) / 2, general.top + 3}));
            ws::input::mouse_button(ws::input::Button::left, true);
            ws::input::mouse_button(ws::input::Button::left, false);
        });
    // A separate step, so that the general page is already showing when its buttons are looked up.
    steps.steps.push_back(
        [&](const ws::ModalView& view, ws::Actions& actions)
        {
            const std::string none;
            actions.click_window(StepResponder::Shown(view, "Button", &none).at(0)); // "Use global skin"
            actions.click_window(StepResponder::Button(view, "Ok"));
        });
    session.responder().expect_popup().choose({"All Controls Settings..."});
    action->Execute();
    session.pump();
    // Both steps ran on the one dialog; the titles grow with the steps, not with the windows.
    EXPECT_EQ(steps.titles.size(), 2u);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(editor->IsUsingDefaultSkin());
    EXPECT_EQ(std::string(editor->GetSkinFilePath()), otherSkin);
}

TEST_F(OpenersTest, AnOutputOnlyPluginOpensItsOutputPage)
{
    // The fixture has already opened the editor with inputs, so the changed connections are handed
    // over again and the editor is reopened.
    connections.midiController = &outputsOnly;
    connections.inputParams = nullptr;
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    std::vector<intptr_t> shown;
    StepResponder steps(session.responder());
    steps.steps.push_back(
        [&](const ws::ModalView& view, ws::Actions& actions)
        {
            const std::vector<ws::WindowId> tabs = StepResponder::Shown(view, "SysTabControl32");
            ASSERT_EQ(tabs.size(), 1u);
            shown.push_back(ws::send(tabs[0], ws::tcm::get_item_count, 0, 0).value);
            shown.push_back(ws::send(tabs[0], ws::tcm::get_current, 0, 0).value);
            actions.click_window(StepResponder::Button(view, "Cancel"));
        });
    editor->OpenPresetSettings(2);
    // Two tabs, general and output. Page 2 was asked for and is found at index 1, because no input
    // tab stands before it.
    EXPECT_EQ(shown, (std::vector<intptr_t>{2, 1}));
}

TEST_F(OpenersTest, NothingOpensWithoutAMIDIControllerOrGlobalSettings)
{
    // Preset settings need the controller and global settings need the default settings. With both
    // gone, each opener must return without showing a window, so no step is queued and the
    // responder must have seen no title.
    connections.midiController = nullptr;
    connections.defaultSettings = nullptr;
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    StepResponder steps(session.responder());
    editor->OpenPresetSettings(-1);
    editor->OpenGlobalSettings();
    EXPECT_TRUE(steps.titles.empty());
}

} // namespace
} // namespace SettingsTest
