/*
 * Checks which of the editor's actions and values reach a skin, and that the published ones work.
 * A skin's references are collected in an exposure, the editor is attached to a set of plug-in
 * parts, and only ids that are both referenced and backed by an existing part appear in the skin
 * model's dictionary. Objects found there are then run or watched while presets, gestures and MIDI
 * settings change. The editor refers to the parts it is given, so it has to be destroyed before
 * them.
 */
#include "EditorCommandsTestSupport.h"

#include "core/events/TValue.h"
#include "datamodel/objects/CCaptureParam.h"
#include "skin/model/CSkinModel.h"
#include "skin/model/CSkinModelExposure.h"

#include <deque>

namespace EditorTest
{

namespace
{

class ParamList : public Morvo::Containers::IVector<Morvo::DataModel::ICaptureParam>
{
public:
    explicit ParamList(int count) : items(size_t(count)) {}
    int GetCount() const override { return int(items.size()); }
    // There is no range check: the index must be below the count given to the constructor.
    const Morvo::DataModel::ICaptureParam& Get(int index) const override { return items[size_t(index)]; }
    Morvo::DataModel::ICaptureParam& Get(int index) override { return items[size_t(index)]; }

    std::deque<Morvo::DataModel::Objects::CCaptureParam> items;
};

// The ids that Publish looks for, so an object under another id would not show up in its result.
// Input 10 is the eleventh and last one of the list below.
const char* const kEditorIds[] = {"OpenMenu",
                                  "OpenPresetsMenu",
                                  "DisplayAbout",
                                  "OpenManual",
                                  "OpenWebsite",
                                  "Undo",
                                  "Redo",
                                  "LoadPreset",
                                  "SavePreset",
                                  "SaveCurrentPreset",
                                  "SaveAsDefaultPreset",
                                  "NextPreset",
                                  "PreviousPreset",
                                  "ResetPresetMIDISettings",
                                  "Show_dsp.input0_ControlSetup",
                                  "Show_dsp.input10_ControlSetup",
                                  "Show_dsp.output0_ControlSetup",
                                  "current_preset.name",
                                  "current_preset.modified"};

struct EditorActionsTest : CommandsFixture
{
    // The editor goes before the plug-in parts below.
    ~EditorActionsTest() override { editor.reset(); }

    // Publishes into the editor's (empty) skin model what a skin naming
    // `ids` would get; the ids found there.
    std::set<std::string> Publish(const std::vector<std::string>& ids)
    {
        // The exposure stands in for a loaded skin: adding a path has the effect of a skin that
        // mentions the id. It lives for this call only.
        Morvo::AppEngine::CSkinModelExposure exposure;
        for (const std::string& id : ids)
            exposure.AddExposedPath(id.c_str());
        editor->SetPlugin(&connections);
        editor->PublishEditorObjects(&exposure);
        std::set<std::string> found;
        // The lookup returns null for an absent id, so this collects what is present in the model,
        // including anything left from an earlier call.
        for (const char* id : kEditorIds)
            if (Objects().GetDynamicObject(id, false))
                found.insert(id);
        return found;
    }
    Morvo::AppEngine::ISkinDynamicObjectsDictionary& Objects()
    {
        return editor->GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects();
    }

    ParamList inputs{11};
    // A deque leaves its elements in place when another is appended, so the address handed to the
    // connections for one case stays valid in the next. A vector could move them.
    std::deque<Morvo::Audio::Plugin::CMIDIController> controllers;
    // Eleven input settings and one output setting, matching the eleven input parameters.
    Morvo::Audio::Plugin::CMIDIController midi{11, 1};
    Morvo::Core::TValue<bool, Morvo::Core::CEventProvider> inputDefault{false};
    Morvo::Core::TValue<bool, Morvo::Core::CEventProvider> outputDefault{false};
};

struct PublishCase
{
    const char* name;
    bool history;
    bool presets;
    int inputSettings;
    std::set<std::string> expected;
};

TEST_F(EditorActionsTest, OnlyReferencedIdsOfPartsThePluginHasArePublished)
{
    const std::vector<std::string> all(std::begin(kEditorIds), std::end(kEditorIds));
    std::set<std::string> everything(all.begin(), all.end());
    // The plug-in is given no output parameters, so this id is left out of every expected set, all
    // of which are copied from this one.
    everything.erase("Show_dsp.output0_ControlSetup");
    std::set<std::string> withoutPresets = everything;
    for (const char* id : {"LoadPreset", "SavePreset", "SaveCurrentPreset", "SaveAsDefaultPreset",
                           "NextPreset", "PreviousPreset"})
        withoutPresets.erase(id);
    // Eleven parameters meet ten settings here. A setup command needs both for its index, so input
    // 9 keeps its command and input 10 loses it.
    std::set<std::string> tenInputs = everything;
    tenInputs.erase("Show_dsp.input10_ControlSetup");
    std::set<std::string> noHistory = everything;
    noHistory.erase("Undo");
    noHistory.erase("Redo");
    const PublishCase cases[] = {
        {"Everything", true, true, 11, everything},
        {"NoPresets", true, false, 11, withoutPresets},
        {"TenInputs", true, true, 10, tenInputs},
        {"NoHistory", false, true, 11, noHistory},
    };
    connections.inputParams = &inputs;
    connections.midiInputDefault = &inputDefault;
    connections.midiOutputDefault = &outputDefault;
    for (const PublishCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The skin model keeps what was published over it until the end.
        connections.midiController = &controllers.emplace_back(c.inputSettings, 1);
        connections.historyManager = c.history ? &history : nullptr;
        connections.presetsManager = c.presets ? &presets : nullptr;
        // No output parameter: its setting gets no setup command.
        EXPECT_TRUE(Publish({}).empty());
        // The call with no references before this one has shown that the parts alone publish
        // nothing. Now every id is referenced, and what is still absent is absent for want of a
        // part.
        EXPECT_EQ(Publish(all), c.expected);
        // Clears the model between cases. Publish reports whatever it finds, so an Undo left from
        // the first case would wrongly appear in the one without a history.
        editor->SetPlugin(nullptr);
        editor->GetSkinWidget().GetSkinUI().Disconnect();
        for (const char* id : kEditorIds)
            editor->GetSkinWidget().GetSkinUI().GetSkinModel().RemoveObject(id);
    }
}

// A plug-in model whose global model, named "Global", exposes "volume".
class GlobalModelPlugin : public FiringModel
{
public:
    // The model is built on the editor's timer provider and thread invoker, so the editor has to
    // exist first.
    explicit GlobalModelPlugin(CAudioPluginSkinGUI& editor)
        : global(&editor.GetIsolationWidget().GetTimerProvider(),
                 &editor.GetIsolationWidget().GetThreadInvoker(), nullptr)
    {
        global.SetName("Global");
        global.AddObject("volume", new Morvo::DataModel::Objects::CCaptureParam, nullptr, 1);
        // The parameter is added and then exposed from the dictionary, so both entries mean the
        // same object. Adding it alone would not make it visible to the editor's skin.
        global.AddExposedObject("volume", global.GetObjects().GetObject("volume"));
        global.SetEnabled(true);
    }
    Morvo::AppEngine::ISkinModel* GetGlobalModel() override { return &global; }

    Morvo::AppEngine::CSkinModel global;
};

TEST_F(EditorActionsTest, ThePluginsModelsAreExportedUnderTheirNames)
{
    GlobalModelPlugin plugin(*editor);
    connections.pluginModel = &plugin;
    connections.midiController = &midi;
    EXPECT_TRUE(Publish({}).empty());
    // Nothing of the editor, but the plug-in's own objects all the same.
    EXPECT_NE(Objects().GetDynamicObject("midi.last_message", false), nullptr);
    // Must be checked before the id is referenced in the next call, since a published object stays
    // in the model.
    EXPECT_EQ(Objects().GetParam("Global.volume", false), nullptr);
    Publish({"Global.volume"});
    // The full id is the name of the model, a dot and the name of the exposed object.
    EXPECT_NE(Objects().GetParam("Global.volume", false), nullptr);
    // The plug-in is a local object and would be destroyed before the fixture's editor, which
    // still refers to its model. Ending the editor here reverses that order.
    editor.reset();
}

TEST_F(EditorActionsTest, ThePresetObjectsFollowTheEditor)
{
    // The two links are what make this skin refer to the preset objects, so loading it publishes
    // them without a call to Publish. The parameter p is there to supply a gesture.
    settings.skin = (skins.Write(
        "objects.skml", "<SKIN><PARAM id=\"p\" max=\"1\" persistent=\"true\"/><PARAM id=\"m\" max=\"1\"/>"
                        "<STRING id=\"n\"/>"
                        "<PARAM_LINK from=\"current_preset.modified\" to=\"m\"/>"
                        "<STRING_LINK from=\"current_preset.name\" to=\"n\"/>"
                        "</SKIN>"));
    connections.pluginModel = &model;
    Open();
    Morvo::DataModel::IConstCaptureParam* modified =
        Objects().GetConstParam("current_preset.modified", false);
    Morvo::DataModel::IConstCaptureString* name = Objects().GetConstString("current_preset.name", false);
    // Both pointers are kept for the whole test: the objects follow the editor and are not
    // replaced when the preset changes.
    ASSERT_NE(modified, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(modified->GetInfo().GetName(), "Preset Modified");
    EXPECT_EQ(modified->GetInfo().GetType(), Morvo::DataModel::Objects::kParamBoolean);
    EXPECT_STREQ(name->GetInfo().GetName(), "Preset Name");
    EXPECT_STREQ(name->GetInfo().GetDefault(), "No Name");
    EXPECT_STREQ(name->GetValue(), "Init");
    EXPECT_EQ(modified->GetValue(), 0);

    // A change during a gesture marks the preset; stepping clears it.
    Morvo::DataModel::ICaptureParam* p = Objects().GetParam("p", false);
    ASSERT_NE(p, nullptr);
    editor->GetSkinWidget().GetSkinUI().AddCaptureSource(p);
    p->BeginCapture();
    model.stateChanged.Notify();
    // The pump has to come before EndCapture, since the change is relayed here and marks the
    // preset only while the gesture is open.
    session.pump();
    p->EndCapture();
    editor->GetSkinWidget().GetSkinUI().RemoveCaptureSource(p);
    EXPECT_EQ(modified->GetValue(), 1);
    Run("Next Preset");
    EXPECT_EQ(modified->GetValue(), 0);

    presets.current = "Crunch";
    presets.changed.Notify();
    // The new name is read after session time has moved on, because the editor does not take it
    // over inside Notify.
    session.advance(60);
    EXPECT_STREQ(name->GetValue(), "Crunch");
}

TEST_F(EditorActionsTest, ResetPresetMIDISettingsCopiesTheGlobalOnesAndTakesOneStep)
{
    // Puts values into the global settings that differ from those of the plug-in's controller, so
    // a copied value can be recognised: number 42 for input 1 and channel 5 for output 0.
    settings.midi.GetInputSettings().Get(1).SetNumber(42);
    settings.midi.GetOutputSettings().Get(0).SetChannel(5);
    connections.midiController = &midi;
    connections.midiInputDefault = &inputDefault;
    connections.midiOutputDefault = &outputDefault;
    Open();
    EXPECT_TRUE(Publish({"ResetPresetMIDISettings"}).count("ResetPresetMIDISettings"));
    Morvo::DataModel::IConstAction* reset = Objects().GetAction("ResetPresetMIDISettings", false);
    ASSERT_NE(reset, nullptr);

    // A missing part: nothing happens.
    connections.midiOutputDefault = nullptr;
    // Attaching again passes on the changed connections. The action fetched earlier is kept, so it
    // must look up the parts when it runs and not when it is published.
    editor->SetPlugin(&connections);
    reset->Execute();
    // One missing flag stops the whole reset. The inputs are not copied even though all their own
    // parts are there, so the preset is never left half changed.
    EXPECT_EQ(midi.GetInputSettings().Get(1).GetNumber(), 0);
    EXPECT_FALSE(inputDefault.GetValue());
    EXPECT_EQ(history.saves, 0);

    connections.midiOutputDefault = &outputDefault;
    editor->SetPlugin(&connections);
    reset->Execute();
    EXPECT_EQ(midi.GetInputSettings().Get(1).GetNumber(), 42);
    EXPECT_EQ(midi.GetOutputSettings().Get(0).GetChannel(), 5);
    EXPECT_TRUE(inputDefault.GetValue());
    EXPECT_TRUE(outputDefault.GetValue());
    // Two groups of settings and two flags change, but they are saved as one step, so a single
    // undo takes them all back.
    EXPECT_EQ(history.saves, 1);
}

} // namespace

} // namespace EditorTest
