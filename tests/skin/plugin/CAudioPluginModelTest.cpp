/*
 * Tests how plug-in instances load a main, a shared and a global model from files, share the last
 * two per file, and save and restore their state. A test first writes the model files it needs
 * into a temporary folder; SetConnections with the connections then loads them, and SetConnections
 * with null lets them go. Parameters are read and set through commands sent to the thread the
 * models live on. Changes to the global model also go to a user file in the global data folder,
 * from which a later load takes its values.
 */
#include "../../support/TempFolder.h"
#include "PluginExportTestSupport.h"

#include "core/runtime/CDynamicObject.h"
#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/CXmlDataObject.h"
#include "skin/plugin/CAudioPluginModel.h"
#include "skin/plugin/CSharedModelTable.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace PluginExportTest
{

namespace
{

using Morvo::AppEngine::ISkinModel;
using Morvo::Audio::Plugin::CAudioPluginModel;
using Morvo::Audio::Plugin::CSharedModelTable;

// The model files and the global data folder of one plug-in, all in a
// temporary folder; a file not written is simply missing.
class ModelDataPaths : public PluginTests::FixedDataPaths
{
public:
    const char* GetModelFilePath() const override { return model.c_str(); }
    const char* GetSharedModelFilePath() const override { return shared.c_str(); }
    const char* GetGlobalModelFilePath() const override { return global.c_str(); }
    const char* GetGlobalDataPath() const override { return globalData.c_str(); }

    std::string model;
    std::string shared;
    std::string global;
    std::string globalData;
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The metadata test registers its object under this interface id and asks for it by the same id,
// so both sides must use this one string.
const char* kAudioInitConfigId = "{A0BE585B-1E48-4115-926B-735420DD2024}";

// Sets paths only and writes no model, so each test decides which files exist before it connects a
// plug-in.
struct CAudioPluginModelTest : PluginExportFixture
{
    CAudioPluginModelTest()
    {
        paths.model = folder.path + "/Model/model.model";
        paths.shared = folder.path + "/Model/shared.model";
        paths.global = folder.path + "/Model/global.model";
        paths.globalData = folder.path + "/Global/";
        std::filesystem::create_directories(folder.path + "/Model");
        connections.dataPaths = &paths;
    }

    void WriteModel(const char* name, const std::string& text) const
    {
        folder.Write(std::string("Model/") + name, text);
    }

    // Runs `work` where the models live and waits for it.
    template <class F>
    void OnModelThread(F work)
    {
        // The command lives on this stack, and the work usually writes to the caller's locals by
        // reference, so the send has to finish before this returns.
        FunctionCommand command(work);
        CAudioPluginModel::ModelThread thread;
        ASSERT_TRUE(thread.Get()->Send(&command, false));
    }
    int UseCount(const std::string& path)
    {
        // Stays -1 if the command was not run, so a failed send cannot pass for a count of zero.
        int uses = -1;
        OnModelThread([&] { uses = CSharedModelTable::GetUseCount(path.c_str()); });
        return uses;
    }
    // The id must name an existing parameter, as the pointer is used directly. A result of -1
    // means that the command did not run.
    double Value(ISkinModel* of, const char* id)
    {
        double value = -1.0;
        OnModelThread([&] { value = of->GetObjects().GetParam(id)->GetValue(); });
        return value;
    }
    void Set(ISkinModel* of, const char* id, double value)
    {
        OnModelThread([&] { of->GetObjects().GetParam(id)->SetValue(value); });
    }

    TestSupport::TempFolder folder{"morvo-plugin-models"};
    ModelDataPaths paths;
};

TEST_F(CAudioPluginModelTest, PlugInsShareOneModelPerFileUntilTheLastLetsGo)
{
    WriteModel("shared.model",
               "<MODEL id=\"Shared\"><PARAM id=\"level\" max=\"10\" persistent=\"true\"/></MODEL>");
    WriteModel("global.model",
               "<MODEL id=\"Prefs\"><PARAM id=\"size\" max=\"10\" persistent=\"true\"/></MODEL>");
    CAudioPluginModel first;
    CAudioPluginModel second;
    first.SetConnections(&connections);
    second.SetConnections(&connections);
    ASSERT_NE(first.GetSharedModel(), nullptr);
    EXPECT_EQ(first.GetSharedModel(), second.GetSharedModel());
    EXPECT_EQ(first.GetGlobalModel(), second.GetGlobalModel());
    EXPECT_EQ(UseCount(paths.shared), 2);
    EXPECT_EQ(UseCount(paths.global), 2);
    // No model.model was written, so the main model is absent while the other two load normally.
    EXPECT_EQ(first.GetModel(), nullptr);

    // The listener sits on the second plug-in and the change is made through the first, so one
    // relayed event shows that both watch the same model.
    int relayed = 0;
    FunctionCommand count([&] { ++relayed; });
    second.GetStateChangedEvent()->AddListener(count);
    Set(first.GetSharedModel(), "level", 3.0);
    EXPECT_EQ(relayed, 1);
    second.GetStateChangedEvent()->RemoveListener(&count);
    // This value is not read back until the third plug-in, which finds it in the user's file after
    // the model itself is gone.
    Set(first.GetGlobalModel(), "size", 7.0);

    // Letting go in one plug-in lowers the count from 2 to 1 and must leave the model, with level
    // still at 3, to the other.
    first.SetConnections(nullptr);
    EXPECT_EQ(first.GetSharedModel(), nullptr);
    EXPECT_EQ(UseCount(paths.shared), 1);
    EXPECT_DOUBLE_EQ(Value(second.GetSharedModel(), "level"), 3.0);
    second.SetConnections(nullptr);
    EXPECT_EQ(UseCount(paths.shared), 0);
    EXPECT_EQ(UseCount(paths.global), 0);

    // A fresh model: the shared value is the file's again, the global one
    // comes back from the user's file.
    CAudioPluginModel third;
    third.SetConnections(&connections);
    ASSERT_NE(third.GetSharedModel(), nullptr);
    EXPECT_EQ(UseCount(paths.shared), 1);
    // The 3 set earlier lived only in the shared model, which went with its last user, so level is
    // back at its starting value.
    EXPECT_DOUBLE_EQ(Value(third.GetSharedModel(), "level"), 0.0);
    EXPECT_DOUBLE_EQ(Value(third.GetGlobalModel(), "size"), 7.0);
}

TEST_F(CAudioPluginModelTest, TheGlobalModelIsRewrittenOnEveryChange)
{
    struct Case
    {
        const char* model;
        const char* file;
        const char* element;
    };
    // With an id, the file and its element are named after it: Prefs.xml and Prefs. Without one,
    // the model's file name is used instead: global.model.xml and global.model.
    for (const Case& c : {Case{"<MODEL id=\"Prefs\">", "Prefs.xml", "Prefs"},
                          Case{"<MODEL>", "global.model.xml", "global.model"}})
    {
        // Removes what the previous case wrote, so the count of entries below covers this case
        // alone.
        std::filesystem::remove_all(paths.globalData);
        WriteModel("global.model",
                   std::string(c.model) + "<PARAM id=\"size\" max=\"10\" persistent=\"true\"/></MODEL>");
        // Declared inside the loop, so each case connects a new instance after its model file has
        // been rewritten.
        CAudioPluginModel model;
        model.SetConnections(&connections);
        ASSERT_NE(model.GetGlobalModel(), nullptr) << c.file;
        const std::string file = paths.globalData + c.file;
        // The second value shows that an existing file is replaced, not just that a missing one is
        // created.
        for (double value : {4.0, 6.0})
        {
            Set(model.GetGlobalModel(), "size", value);
            // Loading proves that the file on disk is a complete document after each single
            // change, without any explicit save. The exact elements are then looked for in the raw
            // text.
            Morvo::Serialization::CXmlDataObject xml("Other", Morvo::Serialization::kXmlModeAttributes);
            ASSERT_TRUE(xml.LoadFromFile(file.c_str())) << c.file;
            const std::string text = ReadFile(file);
            EXPECT_NE(text.find("<Global>"), std::string::npos) << text;
            EXPECT_NE(text.find(std::string("<") + c.element + ">"), std::string::npos) << text;
            // The cast drops the decimals: 4.0 is looked for as value="4", whereas to_string on
            // the double would give 4.000000.
            EXPECT_NE(text.find("value=\"" + std::to_string(static_cast<int>(value)) + "\""),
                      std::string::npos)
                << text;
        }
        // Only the file itself: nothing half-written is left beside it.
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(paths.globalData))
            ++entries;
        EXPECT_EQ(entries, 1);
    }
}

// Adds a connected plug-in with a main model. The file is written before SetConnections because
// the load happens there, and the destructor disconnects while the paths and connections of the
// base still exist.
struct MainModelTest : CAudioPluginModelTest
{
    MainModelTest()
    {
        WriteModel("model.model",
                   "<MODEL><PARAM id=\"drive\" max=\"1\" default=\"0.25\" persistent=\"true\"/></MODEL>");
        model.SetConnections(&connections);
    }
    ~MainModelTest() override { model.SetConnections(nullptr); }

    CAudioPluginModel model;
};

TEST_F(MainModelTest, StateWithoutTheModelResetsItUnlessItIsAnUndoSnapshot)
{
    ASSERT_NE(model.GetModel(), nullptr);
    Set(model.GetModel(), "drive", 0.75);
    Morvo::Serialization::CXmlDataObject saved("Preset", Morvo::Serialization::kXmlModeAttributes);
    ASSERT_TRUE(saved.WriteObject("model", model.GetState()));
    char* text = nullptr;
    ASSERT_TRUE(saved.GetText(text));
    // The text is an array allocated for the caller, hence the array form of unique_ptr.
    const std::unique_ptr<char[]> owned(text);
    // The outer element carries the name passed to WriteObject, and the state writes the main
    // model's own element inside it.
    EXPECT_NE(std::string(text).find("<model><model>"), std::string::npos) << text;

    // Moves the parameter away from the saved 0.75, so that reading the state back has a visible
    // effect.
    Set(model.GetModel(), "drive", 0.5);
    EXPECT_TRUE(saved.ReadObject("model", model.GetState()));
    EXPECT_DOUBLE_EQ(Value(model.GetModel(), "drive"), 0.75);

    // Both objects below are empty, and only their kind differs. An incremental one counts as an
    // undo snapshot, in which a missing model means no change, so drive stays at 0.75.
    Morvo::Serialization::CIncrementalMemDataObject snapshot(nullptr, true, nullptr);
    EXPECT_TRUE(model.DeSerializeFrom(snapshot));
    EXPECT_DOUBLE_EQ(Value(model.GetModel(), "drive"), 0.75);

    // In an ordinary object a missing model means a reset, so drive falls back to the default of
    // 0.25 from the model file.
    EXPECT_TRUE(model.DeSerializeFrom(Morvo::Serialization::CMemDataObject()));
    EXPECT_DOUBLE_EQ(Value(model.GetModel(), "drive"), 0.25);
}

TEST_F(MainModelTest, EnablingGoesToTheMainModelAndIsRelayed)
{
    ASSERT_TRUE(model.IsEnabled());
    std::vector<bool> seen;
    // Reads the state while the event is being delivered, so the recorded false and true also show
    // that the new state is in place before listeners run.
    FunctionCommand record([&] { seen.push_back(model.IsEnabled()); });
    model.GetEnabledChangedEvent().AddListener(record);
    model.SetEnabled(false);
    EXPECT_FALSE(model.IsEnabled());
    model.SetEnabled(true);
    model.GetEnabledChangedEvent().RemoveListener(&record);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(MainModelTest, MetadataAnswersTheAudioInitConfigOfTheMainModel)
{
    // GetInterface returns an untyped pointer, so the id passed has to belong to the type cast to.
    // The factory is fetched again for each request.
    auto factory = [&]
    {
        return reinterpret_cast<Morvo::Runtime::INamedObjectsFactory*>(model.GetMetadata()->GetInterface(
            Morvo::Runtime::TTypeTexts<Morvo::Runtime::INamedObjectsFactory>::Id));
    };
    ASSERT_NE(model.GetMetadata(), nullptr);
    // The main model holds no such object yet, so the answer is null.
    EXPECT_EQ(factory()->CreateObject("AudioInitConfig", kAudioInitConfigId), nullptr);

    // Its content does not matter: only its address is compared, to show that the interface comes
    // from the registered object.
    Morvo::Runtime::CDynamicObject config;
    auto* object = new Morvo::Runtime::CDynamicObject();
    object->AddInterface(kAudioInitConfigId, new Morvo::Runtime::CDynamicObject::Holder(&config, false));
    // The main model's objects are changed on the model thread, like its parameters.
    OnModelThread([&] { model.GetModel()->GetObjects().Add("AudioInitConfig", object, 1); });
    const std::unique_ptr<Morvo::Runtime::IDynamicObject> found(
        factory()->CreateObject("AudioInitConfig", kAudioInitConfigId));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetInterface(kAudioInitConfigId), &config);
    // The name alone is not enough: a known name with a different interface id gives null.
    EXPECT_EQ(factory()->CreateObject("AudioInitConfig", "{OTHER}"), nullptr);

    model.SetConnections(nullptr);
    EXPECT_EQ(model.GetMetadata(), nullptr);
}

TEST_F(CAudioPluginModelTest, PreferencesProxyTheGlobalModelsNamedObjects)
{
    CAudioPluginModel model;
    // Before the plug-in is connected there is no global model and so no preferences.
    EXPECT_EQ(model.GetPreferences(), nullptr);
    WriteModel("global.model",
               "<MODEL id=\"Prefs\"><PARAM id=\"size\" max=\"10\" persistent=\"true\"/></MODEL>");
    model.SetConnections(&connections);
    ASSERT_NE(model.GetPreferences(), nullptr);
    auto* factory =
        reinterpret_cast<Morvo::Runtime::INamedObjectsFactory*>(model.GetPreferences()->GetInterface(
            Morvo::Runtime::TTypeTexts<Morvo::Runtime::INamedObjectsFactory>::Id));
    ASSERT_NE(factory, nullptr);
    const char* paramId = Morvo::Runtime::TTypeTexts<Morvo::DataModel::IConstCaptureParam>::Id;
    EXPECT_EQ(factory->CreateObject("missing", paramId), nullptr);
    // The caller owns the proxy, and size below points into it, so it must live as long as size is
    // used. Declared after the model, it is also destroyed before it.
    const std::unique_ptr<Morvo::Runtime::IDynamicObject> proxy(factory->CreateObject("size", paramId));
    ASSERT_NE(proxy, nullptr);
    auto* size = reinterpret_cast<Morvo::DataModel::IConstCaptureParam*>(proxy->GetInterface(paramId));
    ASSERT_NE(size, nullptr);
    // Set after the proxy was made: reading 4 through it shows that it follows the parameter and
    // does not keep the value from its creation.
    Set(model.GetGlobalModel(), "size", 4.0);
    EXPECT_DOUBLE_EQ(size->GetValue(), 4.0);
}

TEST_F(CAudioPluginModelTest, ModelsWithErrorsAreAbsentAndTheStateWriteStillSucceeds)
{
    // The main file breaks off inside a tag and the shared one never closes its PARAM tag, so both
    // fail to parse. The global model file is valid.
    WriteModel("model.model", "<MODEL><PARAM id=\"drive\"");
    WriteModel("shared.model", "<MODEL><PARAM id=\"level\"</MODEL>");
    WriteModel("global.model",
               "<MODEL id=\"Prefs\"><PARAM id=\"size\" max=\"10\" persistent=\"true\"/></MODEL>");
    // The user's file of the global model is not a readable document.
    std::filesystem::create_directories(paths.globalData);
    folder.Write("Global/Prefs.xml", "<Global><Prefs><state");
    CAudioPluginModel model;
    model.SetConnections(&connections);
    EXPECT_EQ(model.GetModel(), nullptr);
    EXPECT_EQ(model.GetSharedModel(), nullptr);
    ASSERT_NE(model.GetGlobalModel(), nullptr);
    // An unreadable user file does not prevent the model from loading; its parameter just keeps
    // the starting value.
    EXPECT_DOUBLE_EQ(Value(model.GetGlobalModel(), "size"), 0.0);
    // Without a main model there is no metadata, yet the plug-in still counts as enabled.
    EXPECT_EQ(model.GetMetadata(), nullptr);
    EXPECT_TRUE(model.IsEnabled());

    Morvo::Serialization::CXmlDataObject saved("Preset", Morvo::Serialization::kXmlModeAttributes);
    EXPECT_TRUE(saved.WriteObject("model", model.GetState()));
    char* text = nullptr;
    ASSERT_TRUE(saved.GetText(text));
    const std::unique_ptr<char[]> owned(text);
    // The write succeeds and leaves an empty element, so a preset can be saved even without a main
    // model.
    EXPECT_NE(std::string(text).find("<model/>"), std::string::npos) << text;
    EXPECT_EQ(UseCount(paths.shared), 0);
}

TEST_F(CAudioPluginModelTest, APlugInWhoseLoadFailedGivesBackNoOneElsesUse)
{
    WriteModel("shared.model", "<MODEL><PARAM id=\"level\"</MODEL>");
    CAudioPluginModel failed;
    failed.SetConnections(&connections);
    ASSERT_EQ(failed.GetSharedModel(), nullptr);
    // The same path now holds a valid model. The next load has to read it afresh, so the earlier
    // failure must not be remembered for the file.
    WriteModel("shared.model", "<MODEL><PARAM id=\"level\" max=\"10\"/></MODEL>");
    CAudioPluginModel loaded;
    loaded.SetConnections(&connections);
    ASSERT_NE(loaded.GetSharedModel(), nullptr);
    // This plug-in never gained a use, so its release must not take away the one held by the
    // other: the count stays at 1 and does not drop to 0.
    failed.SetConnections(nullptr);
    EXPECT_EQ(UseCount(paths.shared), 1);
    loaded.SetConnections(nullptr);
    EXPECT_EQ(UseCount(paths.shared), 0);
}

TEST_F(CAudioPluginModelTest, APlugInDestroyedOnAnotherThreadLeavesTheSharedModelToTheOther)
{
    WriteModel("shared.model",
               "<MODEL id=\"Shared\"><PARAM id=\"level\" max=\"10\" persistent=\"true\"/></MODEL>");
    // The link copies the shared level into the main model's own v, which ties the kept plug-in to
    // the shared model beyond its use count.
    WriteModel("model.model", "<MODEL><PARAM_LINK from=\"Shared.level\" to=\"v\"/><PARAM id=\"v\" max=\"10\" "
                              "persistent=\"true\"/></MODEL>");
    CAudioPluginModel kept;
    kept.SetConnections(&connections);
    // In every round another thread connects and disconnects a plug-in on the same files while
    // this one serializes its state. Repeating it gives the two threads more chances to overlap.
    for (int round = 0; round < 5; ++round)
    {
        std::thread other(
            [&]
            {
                CAudioPluginModel gone;
                gone.SetConnections(&connections);
                gone.SetConnections(nullptr);
            });
        Morvo::Serialization::CMemDataObject state;
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(kept.SerializeTo(state));
        // Joined before the next round, and so before the count is checked after the loop.
        other.join();
    }
    // The five plug-ins that came and went cancel out, which leaves only the use of the kept one.
    EXPECT_EQ(UseCount(paths.shared), 1);
    ASSERT_NE(kept.GetModel(), nullptr);
    Set(kept.GetSharedModel(), "level", 4.0);
    // The link still carries level to v, so none of the departures tore down the shared model or
    // its connection to the kept main model.
    EXPECT_DOUBLE_EQ(Value(kept.GetModel(), "v"), 4.0);
}

} // namespace

} // namespace PluginExportTest
