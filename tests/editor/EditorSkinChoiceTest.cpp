/*
 * Checks which skin file the editor picks, how it writes that choice into its state, and what it
 * shows when a skin fails to load. The fixture adds global settings to the base editor fixture. A
 * test adjusts those settings, scripts the expected boxes and file choosers, and then attaches the
 * plug-in and opens the editor or runs a skin command. The scripting has to come before the call
 * that shows the dialogs. The outcome is read from the editor's path and flags, the boxes shown,
 * the undo saves and the list of global saves.
 */
#include "EditorTestSupport.h"

#include "core/serialization/CMemDataObject.h"
#include "core/system/AppFolders.h"
#include "datamodel/objects/CCaptureParam.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"

#include "ws/codes.h"

#include <string>
#include <vector>

namespace EditorTest
{

namespace SkinChoiceTest
{

// The global skin and the factory default, with a count of saves.
class SkinGlobals : public Morvo::Audio::Plugin::IAudioPluginDefaultSettings
{
public:
    using Settings = Morvo::Containers::IVector<Morvo::Audio::Plugin::IMIDICCSetting>;
    using ConstSettings = Morvo::Containers::IConstVector<Morvo::Audio::Plugin::IMIDICCSetting>;

    void Load() override {}
    // Records the path held at this moment, so a caller has to set the skin file before saving for
    // the new path to appear in the list.
    void Save() override { saved.push_back(skin); }
    // A null path is stored as an empty string, since std::string can't be assigned from null.
    void SetSkinFile(const char* path) override { skin = path ? path : ""; }
    void SetInputCCSettings(const ConstSettings&) override {}
    void SetOutputCCSettings(const ConstSettings&) override {}
    void SetOutputRefreshRate(double) override {}
    void SetProgramChangeChannel(int) override {}
    // Gives the caller a fresh new[] buffer, which the caller must release with delete[].
    void GetSkinFile(char** out) const override { *out = NewText(skin); }
    void GetInputCCSettings(Settings&) const override {}
    void GetOutputCCSettings(Settings&) const override {}
    double GetOutputRefreshRate() const override { return 50; }
    int GetProgramChangeChannel() const override { return -1; }
    void GetDefaultSkinFile(char** out) const override { *out = NewText(factory); }
    void ResetInputCCSettings(Settings&) const override {}
    void ResetOutputCCSettings(Settings&) const override {}
    double GetDefaultOutputRefreshRate() const override { return 50; }
    Morvo::Core::IEventProvider* GetInputCCSettingsChangedEvent() const override { return &m_event; }
    Morvo::Core::IEventProvider* GetOutputCCSettingsChangedEvent() const override { return &m_event; }
    Morvo::Core::IEventProvider* GetOutputRefreshRateChangedEvent() const override { return &m_event; }

    std::string skin;
    std::string factory;
    // The global skin at each save.
    std::vector<std::string> saved;

private:
    // Shared by the three event getters; mutable because they are const yet return a pointer
    // through which listeners can be added.
    mutable Morvo::Core::CEventProvider m_event;
};

// A record that holds only changed values, as an undo step does.
class IncrementalRecord : public Morvo::Serialization::CMemDataObject
{
public:
    // Makes the editor keep its present value for whatever the record lacks, instead of resetting
    // it.
    bool IsIncremental() const override { return true; }
};

std::string DataFolder()
{
    char* folder = nullptr;
    Morvo::System::GetModuleDataFolderPath(&folder);
    // Takes over the returned buffer so that it is freed on return. The result string is built
    // before that happens, and a null folder gives an empty string.
    const std::unique_ptr<char[]> owned(folder);
    return folder ? folder : "";
}

std::string StoredSkinFile(CAudioPluginSkinGUI& editor)
{
    Morvo::Serialization::CMemDataObject state;
    editor.SerializeTo(state);
    char* text = nullptr;
    if (!state.ReadNewString("skinFile", text))
        return "<none>";
    const std::unique_ptr<char[]> owned(text);
    return text;
}

// The editor fixture with global settings: "global.skml" is the global
// skin and "factory.skml" the factory default, both loadable; "missing"
// names no file.
struct EditorSkinChoiceTest : EditorFixture
{
    // The base constructor has already filled in the other connections. The plug-in is not set
    // here, so a test can still change the global or factory path before calling SetPlugin.
    EditorSkinChoiceTest()
    {
        globalSkin = skins.Write("global.skml", kEditorSkin);
        factorySkin = skins.Write("factory.skml", kEditorSkin);
        missing = skins.path + "/missing.skml";
        globals.skin = globalSkin;
        globals.factory = factorySkin;
        connections.defaultSettings = &globals;
    }
    ws::test::ScriptedResponder& Responder() { return session.responder(); }
    // The texts of the boxes shown so far, "caption: text".
    std::vector<std::string> Boxes()
    {
        // Holds the boxes of the whole session in the order shown, so comparing the full vector
        // also catches an extra box.
        std::vector<std::string> boxes;
        for (const auto& box : Responder().message_boxes())
            boxes.push_back(box.caption + ": " + box.text);
        return boxes;
    }
    // Scripts one box that is answered with OK. The text is not checked here; tests compare it
    // afterwards through Boxes.
    void ExpectBox(const char* caption)
    {
        Responder().expect_message_box().caption(caption).answer(ws::answer::ok);
    }

    SkinGlobals globals;
    std::string globalSkin;
    std::string factorySkin;
    std::string missing;
};

// Expected texts in the "caption: text" form that Boxes builds, so each must match both the
// caption and the wording exactly.
const std::string kChooseAgain = "Error: Could not load skin. Please choose a valid skin file or cancel.";
const std::string kLoadingGlobal = "Information: Loading global skin.";
const std::string kGlobalFailed = "Error: Could not load global skin. Loading factory default skin instead.";
const std::string kReinstall = "Error: Could not load factory default skin. Please reinstall the software.";

TEST_F(EditorSkinChoiceTest, StoredSkinFilesUseTheFolderTokensAndReadBack)
{
    const std::string data = DataFolder();
    struct Case
    {
        // Whether the writing editor has data paths; the reading editor has them in every case.
        bool dataPaths;
        std::string path;
        std::string stored;
        std::string readBack; // with data paths
    };
    const Case cases[] = {
        {true, "/data/Skins/dark/a.xml", "%FACTORY_SKINS_PATH%/dark/a.xml", "/data/Skins/dark/a.xml"},
        {true, "/user/Skins/b.xml", "%USER_SKINS_PATH%/b.xml", "/user/Skins/b.xml"},
        {true, "/elsewhere/c.xml", "/elsewhere/c.xml", "/elsewhere/c.xml"},
        {true, "\\user\\Skins\\old\\d.xml", "%USER_SKINS_PATH%/old/d.xml", "/user/Skins/old/d.xml"},
        {false, data + "/Skins/e.xml", "Skins/e.xml", data + "/Skins/e.xml"},
        {false, "/elsewhere/f.xml", "/elsewhere/f.xml", "/elsewhere/f.xml"},
    };
    for (const Case& c : cases)
    {
        connections.dataPaths = c.dataPaths ? &paths : nullptr;
        CAudioPluginSkinGUI writer;
        writer.SetPlugin(&connections);
        writer.SetPresetSkinFile(c.path.c_str());
        EXPECT_EQ(StoredSkinFile(writer), c.stored) << c.path;

        Morvo::Serialization::CMemDataObject state;
        writer.SerializeTo(state);
        // Set after the state is written, so it affects the reader alone. The relative entry of
        // the fifth case must still resolve against the module's data folder.
        connections.dataPaths = &paths;
        CAudioPluginSkinGUI reader;
        reader.SetPlugin(&connections);
        reader.DeSerializeFrom(state);
        EXPECT_FALSE(reader.IsUsingDefaultSkin());
        EXPECT_STREQ(reader.GetSkinFilePath(), c.readBack.c_str()) << c.path;
        writer.SetPlugin(nullptr);
        reader.SetPlugin(nullptr);
    }
}

TEST_F(EditorSkinChoiceTest, StoredTextOfAnyFormIsReadWithoutHarm)
{
    const std::string data = DataFolder();
    const std::string longName(10000, 'x');
    struct Case
    {
        std::string stored;
        std::string path;
    };
    // A token is expanded once in its own right: after the factory token, a user token further on
    // stays as text, while a second factory token is expanded too, with the double slash that
    // results reduced to one. Text without a token is taken relative to the module's data folder.
    // There ".." is kept as written, a name of 10000 characters is not cut, and bytes that are not
    // valid UTF-8 pass unchanged.
    const Case cases[] = {
        {"%USER_SKINS_PATH%/x.xml", "/user/Skins/x.xml"},
        {"%FACTORY_SKINS_PATH%/%USER_SKINS_PATH%/y.xml", "/data/Skins/%USER_SKINS_PATH%/y.xml"},
        {"%FACTORY_SKINS_PATH%/a/%FACTORY_SKINS_PATH%/b.xml", "/data/Skins/a/data/Skins/b.xml"},
        {"../up\\z.xml", data + "/../up/z.xml"},
        {"", data + "/"},
        {longName, data + "/" + longName},
        {"\xff\xfe/skin.xml", data + "/\xff\xfe/skin.xml"},
    };
    connections.dataPaths = &paths;
    editor->SetPlugin(&connections);
    for (const Case& c : cases)
    {
        Morvo::Serialization::CMemDataObject state;
        state.WriteInt("version", 1);
        // With the default flag false the stored path is put to use; the test below shows that
        // true makes the editor ignore it.
        state.WriteBool("useDefault", false);
        state.WriteString("skinFile", c.stored.c_str());
        editor->DeSerializeFrom(state);
        // One editor reads all the records in turn, so each must replace the path left by the one
        // before. The message is cut to 60 characters because of the long name.
        EXPECT_EQ(std::string(editor->GetSkinFilePath()), c.path) << c.stored.substr(0, 60);
    }
}

TEST_F(EditorSkinChoiceTest, TheGlobalSkinIsNeverStoredAndAnUndoStepKeepsWhatItLacks)
{
    editor->SetPlugin(&connections);
    // While the global skin is in use, no skin file is written at all, so a later change of the
    // global skin reaches this state too.
    EXPECT_EQ(StoredSkinFile(*editor), "<none>");
    Morvo::Serialization::CMemDataObject state;
    state.WriteInt("version", 1);
    state.WriteBool("useDefault", true);
    state.WriteString("skinFile", "/ignored.xml");
    editor->DeSerializeFrom(state);
    EXPECT_TRUE(editor->IsUsingDefaultSkin());
    EXPECT_EQ(std::string(editor->GetSkinFilePath()), globalSkin);

    // Choosing a preset skin sets the changed flag and saves one undo step. The count of exactly 1
    // also shows that reading the state above saved none.
    editor->SetPresetSkinFile("/mine.xml");
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());
    EXPECT_EQ(history.saves, 1);
    // An incremental record without values must leave the path, the default flag and the changed
    // flag as they are.
    const IncrementalRecord empty;
    editor->DeSerializeFrom(empty);
    EXPECT_FALSE(editor->IsUsingDefaultSkin());
    EXPECT_STREQ(editor->GetSkinFilePath(), "/mine.xml");
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());

    IncrementalRecord flagOnly;
    // Carries one value: the changed flag is replaced, and the path it lacks stays /mine.xml.
    flagOnly.WriteBool("changedSincePresetLoaded", false);
    editor->DeSerializeFrom(flagOnly);
    EXPECT_FALSE(editor->IsChangedSincePresetLoaded());
    EXPECT_STREQ(editor->GetSkinFilePath(), "/mine.xml");
}

TEST_F(EditorSkinChoiceTest, AFailedGlobalSkinIsReplacedByTheFactoryDefault)
{
    globals.skin = missing;
    // The failing global skin first brings an error box and then the chooser. Cancelling the
    // chooser leads on to the factory default without a further box.
    ExpectBox("Error");
    Responder().expect_file_open().cancel();
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    EXPECT_EQ(Boxes(), std::vector<std::string>{kChooseAgain});
    ASSERT_EQ(Responder().file_requests().size(), 1u);
    EXPECT_EQ(Responder().file_requests()[0].record.title, "Choose global skin");
    // The filter has embedded null characters, so its length must be given or the string would end
    // at the first one: 18 + 1 + 5 + 1 + 1 = 26, and the literal's own terminator makes 27.
    EXPECT_EQ(Responder().file_requests()[0].record.filter, std::string("Skin Files (*.xml)\0*.xml\0\0", 27));
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_EQ(std::string(editor->GetSkinFilePath()), factorySkin);
    // The factory path is also saved once as the new global skin, so the missing file is no longer
    // the global choice.
    EXPECT_EQ(globals.saved, std::vector<std::string>{factorySkin});
}

TEST_F(EditorSkinChoiceTest, AFailedPresetSkinFallsBackOnTheGlobalSkin)
{
    editor->SetPlugin(&connections);
    // Set while the editor is closed, so the failure comes up in Open and not here.
    editor->SetPresetSkinFile(missing.c_str());
    ExpectBox("Error");
    Responder().expect_file_open().title("Choose skin for current preset").cancel();
    // After the cancelled chooser the editor announces the global skin, which then loads. The
    // preset's own path is given up: the default flag is true again and no skin file is stored.
    ExpectBox("Information");
    ASSERT_TRUE(editor->Open(host));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kChooseAgain, kLoadingGlobal}));
    EXPECT_TRUE(editor->IsUsingDefaultSkin());
    EXPECT_EQ(std::string(editor->GetSkinFilePath()), globalSkin);
    // The global skin itself worked, so the global settings are left unsaved.
    EXPECT_TRUE(globals.saved.empty());
    EXPECT_EQ(StoredSkinFile(*editor), "<none>");
}

TEST_F(EditorSkinChoiceTest, WhenEverySkinFailsTheLastBoxAsksForAReinstall)
{
    editor->SetPlugin(&connections);
    // Opened with loadable skins first; the paths are broken afterwards, so the whole chain of
    // fallbacks runs on an editor that is already showing a skin.
    ASSERT_TRUE(editor->Open(host));
    globals.skin = missing;
    globals.factory = skins.path + "/gone.skml";
    // The chain is preset skin, chooser, global skin, factory default. The chooser comes once, for
    // the preset skin; when the global skin fails in its turn, an error box follows and the
    // factory default is tried directly.
    ExpectBox("Error");
    Responder().expect_file_open().cancel();
    ExpectBox("Information");
    ExpectBox("Error");
    ExpectBox("Error");
    EXPECT_FALSE(editor->SetPresetSkinAndLoad((skins.path + "/other-missing.skml").c_str()));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kChooseAgain, kLoadingGlobal, kGlobalFailed, kReinstall}));
    // The skin shown before is gone as well, and a factory default that failed to load is not
    // saved as the global skin.
    EXPECT_FALSE(editor->GetSkinWidget().IsCreated());
    EXPECT_TRUE(globals.saved.empty());
}

TEST_F(EditorSkinChoiceTest, TheChooserAsksAgainUntilAChosenSkinLoads)
{
    const std::string chosen = skins.Write("chosen.skml", kEditorSkin);
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    // The first choice fails, which brings the error box and a second chooser; the second choice
    // loads and ends the loop.
    Responder().expect_file_open().title("Choose skin for current preset").answer(missing);
    ExpectBox("Error");
    Responder().expect_file_open().answer(chosen);
    editor->ChooseSkinForPreset();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kChooseAgain});
    // The chooser starts at the skin in use, here still the global one.
    EXPECT_EQ(Responder().file_requests()[0].initial_file, globalSkin);
    EXPECT_FALSE(editor->IsUsingDefaultSkin());
    EXPECT_EQ(std::string(editor->GetSkinFilePath()), chosen);
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());
    // Two attempts make one undo step: the failed choice adds none.
    EXPECT_EQ(history.saves, 1);

    // Cancelled at once: nothing changes.
    editor->SetChangedSincePresetLoaded(false);
    // Clearing the flag beforehand makes a wrongly set one visible; the count of saves stays at 1
    // from the choice above.
    Responder().expect_file_open().cancel();
    editor->ChooseSkinForPreset();
    EXPECT_EQ(std::string(editor->GetSkinFilePath()), chosen);
    EXPECT_FALSE(editor->IsChangedSincePresetLoaded());
    EXPECT_EQ(history.saves, 1);
}

TEST_F(EditorSkinChoiceTest, GlobalSkinCommands)
{
    const std::string mine = skins.Write("mine.skml", kEditorSkin);
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));

    editor->LoadPresetSkin(mine.c_str());
    EXPECT_FALSE(editor->IsUsingDefaultSkin());
    EXPECT_EQ(history.saves, 1);
    // Cleared so that the next check shows UseGlobalSkin setting the flag itself.
    editor->SetChangedSincePresetLoaded(false);

    editor->UseGlobalSkin();
    EXPECT_TRUE(editor->IsUsingDefaultSkin());
    EXPECT_EQ(std::string(editor->GetSkinWidget().GetSkinFile()), globalSkin);
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());
    EXPECT_EQ(history.saves, 2);

    editor->LoadPresetSkin(mine.c_str());
    editor->SetChangedSincePresetLoaded(false);
    // The preset's skin becomes the global one and is saved, and the editor then counts as using
    // the global skin, which changes the preset's state.
    editor->SaveAsGlobalSkin();
    EXPECT_TRUE(editor->IsUsingDefaultSkin());
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());
    EXPECT_EQ(globals.saved, std::vector<std::string>{mine});
    // The flag was true before this second call and is false after it, so the call writes the flag
    // and does not merely leave it alone. Nothing is saved again.
    editor->SaveAsGlobalSkin();
    EXPECT_FALSE(editor->IsChangedSincePresetLoaded()) << "the global skin was shown already";
    EXPECT_EQ(globals.saved.size(), 1u);
}

TEST_F(EditorSkinChoiceTest, TheSkinSeesThePlugInAndItsDefines)
{
    Morvo::DataModel::Objects::CCaptureParam gain;
    gain.GetParamInfo().SetMax(1.0);
    gain.SetValue(0.5);
    // A list of one that returns the same parameter for any index. It holds a reference, so the
    // parameter must outlive it.
    struct OneParam : Morvo::Containers::IVector<Morvo::DataModel::ICaptureParam>
    {
        explicit OneParam(Morvo::DataModel::ICaptureParam& p) : param(p) {}
        int GetCount() const override { return 1; }
        const Morvo::DataModel::ICaptureParam& Get(int) const override { return param; }
        Morvo::DataModel::ICaptureParam& Get(int) override { return param; }
        Morvo::DataModel::ICaptureParam& param;
    } inputs(gain);
    connections.inputParams = &inputs;
    // The skin uses the plug-in in two ways: a define supplies the default of "n", and a link
    // names the plug-in's first input parameter.
    globals.skin =
        skins.Write("plugin.skml", "<SKIN><PARAM id=\"n\" max=\"9\" default=\"$PLUGIN_INPUT_PARAMS_COUNT$\"/>"
                                   "<PARAM_LINK from=\"dsp.input0\" to=\"n\"/></SKIN>");
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    // One input parameter gives dsp.input0 and no dsp.input1, so the ids follow the count of the
    // list.
    ASSERT_NE(Param("dsp.input0"), nullptr);
    EXPECT_EQ(Param("dsp.input1"), nullptr);
    EXPECT_EQ(Param("dsp.input0.paused"), nullptr);
    ASSERT_NE(Param("n"), nullptr);
    // The editor belongs to the fixture and outlives this body, while the list and its parameter
    // are locals. Closing and detaching here ends the editor's use of them in time.
    editor->Close();
    editor->SetPlugin(nullptr);
}

// Besides its own folder, a skin reads the product's folders as its defines
// name them.
TEST_F(EditorSkinChoiceTest, ASkinMayIncludeFromTheProductsUserFolder)
{
    struct DocumentsPaths : PluginTests::FixedDataPaths
    {
        // Returns a pointer into the member string, so the folder must be set before the editor
        // asks and left unchanged while the pointer is in use.
        const char* GetUserDocumentsPath() const override { return folder.c_str(); }
        std::string folder;
    } documentsPaths;
    SkinFolder documents;
    documentsPaths.folder = documents.path;
    // The included part is a bare element without a SKIN root, and it lies outside the folder of
    // the skin that includes it.
    documents.Write("part.skml", "<PARAM id=\"mine\" max=\"1\" persistent=\"true\"/>");
    connections.dataPaths = &documentsPaths;
    globals.skin = skins.Write("include.skml", "<SKIN><INCLUDE file=\"$PLUGIN_USER_DOCUMENTS_PATH$/part.skml\"/></SKIN>");
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    EXPECT_NE(Param("mine"), nullptr);
    // A load that failed would have shown an error box, so an empty list means the include worked
    // at the first attempt.
    EXPECT_TRUE(Boxes().empty());
    // Detached while the local paths object still exists, as the fixture's editor is destroyed
    // later.
    editor->Close();
    editor->SetPlugin(nullptr);
}

} // namespace SkinChoiceTest

} // namespace EditorTest
