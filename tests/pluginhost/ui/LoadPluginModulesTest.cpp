// Loading and relocating modules through the action's commands: the VST 2
// test module for shells and relocation, broken files for the error texts.

#include "LoadPluginEditorTestSupport.h"

#include "../../support/TempFolder.h"
#include "pluginhost/vst2/TestFxHost.h"

#include "pluginhost/vst2/CVSTPluginPropertyValue.h"
#include "pluginhost/vst3/CVST3PluginPropertyValue.h"
#include "pluginhost/vst3/module/TestModuleHooks.h"

#include <filesystem>

namespace PluginHostUiTests
{
namespace
{

using Morvo::Audio::VSTHost::CVSTPluginPropertyValue;

// The first character sits in the highest byte: 0x54 'T', 0x46 'F', 0x78 'x', 0x32 '2'.
constexpr int32_t kTestFxID = 0x54467832;   // 'TFx2'
constexpr int32_t kShellTwoID = 0x53683032; // 'Sh02'

// Holds the VST 2 test module open for the whole test, so that settings made through `fx` apply to
// the module the action loads.
class LoadPluginModulesTest : public EditorActionFixture
{
protected:
    // Open returns an error text, empty on success, so a failure prints its reason.
    void SetUp() override { ASSERT_EQ(fx.Open(), ""); }
    // The order matters: the actions let go first, then another kind of value displaces the
    // plug-in in the slot, and only then is the module closed. Closing it earlier could leave a
    // plug-in whose code is gone.
    void TearDown() override
    {
        for (auto& action : m_actions)
            action->Disconnect();
        m_actions.clear();
        Property("dsp.input_property3").SetValue(CParamsMappingTable());
        fx.Close();
    }

    // Null when the slot is empty or holds another kind of value, such as the mapping table.
    const CVSTPluginPropertyValue* Value()
    {
        return dynamic_cast<const CVSTPluginPropertyValue*>(
            Property("dsp.input_property3").GetValue().GetInterface(CVSTPluginPropertyValue::ClassId));
    }
    // The bare pointer serves to compare instances; it is null if the value is absent or its
    // plug-in is missing.
    Morvo::Audio::Plugin::IAudioPlugin* Running()
    {
        const CVSTPluginPropertyValue* value = Value();
        return value && value->GetPlugin() ? value->GetPlugin()->GetValue() : nullptr;
    }
    ws::test::ScriptedResponder& Responder() { return session.responder(); }

    Vst2Tests::CTestFxControl fx;
    TestSupport::TempFolder folder{"vandrel-loading"};
};

// Follows a shell from the file dialog through the list of its plug-ins to the loaded value, then
// checks what loading did to the slot's name and "show" parameter.
TEST_F(LoadPluginModulesTest, TheChosenPluginOfAShellLoadsWithItsID)
{
    // Set before loading, because the module is asked for its list while the action loads it.
    fx.testfx_set_shell(1);
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    String("custom")->SetValue("Old name");
    Responder().expect_file_open().title("Open VST Plug-In (64-bit)").answer(VST2_TESTFX_MODULE);
    // One step down moves from the first entry to the second, hence kShellTwoID below.
    Responder().expect_dialog("VST Plug-In Shell - Select").key(ws::key::down).click_text("Ok");
    action.LoadVSTPlugin();
    session.pump();

    ASSERT_NE(Value(), nullptr);
    // The module was asked for the second plug-in of its list.
    EXPECT_EQ(fx.testfx_entry_current_id(), kShellTwoID);
    EXPECT_TRUE(action.IsPluginLoaded());
    // The name given for the previous content does not carry over to a newly chosen plug-in.
    EXPECT_EQ(Text("custom"), "");
    EXPECT_EQ(Param("show")->GetValue(), 1.0);
    const auto requests = Responder().file_requests();
    ASSERT_EQ(requests.size(), 1u);
    // The length is spelled out because the text contains nulls: 20 characters, a null, 4 for the
    // pattern, then three nulls, the last being the literal's own terminator, make 28.
    EXPECT_EQ(requests[0].record.filter, std::string("VST Plug-In (64-bit)\0*.so\0\0", 28));
    EXPECT_TRUE(Responder().problems().empty());
}

// Takes the three ways out in turn: the file dialog cancelled, the shell list left with Escape,
// and the shell list left with its Cancel button.
TEST_F(LoadPluginModulesTest, CancellingAnyDialogChangesNothing)
{
    fx.testfx_set_shell(1);
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    Responder().expect_file_open().cancel();
    action.LoadVSTPlugin();
    Responder().expect_file_open().answer(VST2_TESTFX_MODULE);
    Responder().expect_dialog("VST Plug-In Shell - Select").key(ws::key::escape);
    action.LoadVSTPlugin();
    Responder().expect_file_open().answer(VST2_TESTFX_MODULE);
    Responder().expect_dialog("VST Plug-In Shell - Select").click_text("Cancel");
    action.LoadVSTPlugin();
    session.pump();
    EXPECT_EQ(Value(), nullptr);
    EXPECT_FALSE(action.IsPluginLoaded());
    // Cancelling is not an error, so no box may appear.
    EXPECT_TRUE(Responder().message_boxes().empty());
    EXPECT_TRUE(Responder().problems().empty());
}

TEST_F(LoadPluginModulesTest, AFileThatLoadsNothingGivesTheKindsErrorText)
{
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    // Both files exist but hold plain text, so it is the loading that fails, not the search for
    // the file. They share the name "Junk", which leaves only the plug-in kind to differ between
    // the two messages.
    const std::string vst = folder.Write("Junk.so", "not a module");
    const std::string vst3 = folder.Write("Junk.vst3", "not a module either");
    Responder().expect_file_open().answer(vst);
    Responder().expect_message_box().caption("Error Loading the Plug-In");
    action.LoadVSTPlugin();
    Responder().expect_file_open().title("Open VST3 Plug-In (64-bit)").answer(vst3);
    Responder().expect_message_box().caption("Error Loading the Plug-In");
    action.LoadVST3Plugin();

    const auto boxes = Responder().message_boxes();
    // Fatal, because the lines below index both boxes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "Could not load \"Junk\"\n\nPlease check that this is a compatible 64-bit VST plug-in.");
    EXPECT_EQ(boxes[1].text,
              "Could not load \"Junk\"\n\nPlease check that this is a compatible 64-bit VST3 plug-in.");
    EXPECT_EQ(boxes[0].owner, host);
    EXPECT_EQ(Property("dsp.input_property3").GetValue().GetInterface(CVSTPluginPropertyValue::ClassId),
              nullptr);
    EXPECT_TRUE(Responder().problems().empty());
}

TEST_F(LoadPluginModulesTest, LoadingTheRunningPluginAgainKeepsItsInstance)
{
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    Responder().expect_file_open().answer(VST2_TESTFX_MODULE);
    action.LoadVSTPlugin();
    // Kept from the first load, to be compared with the instance found after the second.
    Morvo::Audio::Plugin::IAudioPlugin* running = Running();
    ASSERT_NE(running, nullptr);
    // Set after the first load, since loading a new plug-in clears the name. That it survives the
    // second load shows that the slot was not treated as newly filled.
    String("custom")->SetValue("Mine");
    Responder().expect_file_open().answer(VST2_TESTFX_MODULE);
    action.LoadVSTPlugin();
    EXPECT_EQ(Running(), running);
    EXPECT_EQ(Text("custom"), "Mine");
    EXPECT_TRUE(Responder().problems().empty());
}

// Starts from a missing plug-in with a name and a mapping, cancels once, then answers with the
// wrong module and after that with the right one.
TEST_F(LoadPluginModulesTest, RelocationAsksAgainUntilTheSamePluginLoadsAndKeepsTheSlotsSettings)
{
    // A copy of the module that claims another plug-in ID.
    const std::string other = folder.path + "/Other.so";
    // A copy, because opening the same file twice yields one shared module; a separate file gets
    // its own globals and so its own plug-in ID.
    std::filesystem::copy_file(VST2_TESTFX_MODULE, other);
    // Stays open during the test, so that the action, loading the same path, meets the module with
    // the ID set below.
    void* otherModule = dlopen(other.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(otherModule, nullptr) << dlerror();
    Vst2Tests::CTestFxControl otherFx;
    ASSERT_TRUE(otherFx.Resolve(otherModule));
    otherFx.testfx_reset();
    // Any ID other than kTestFxID will do; the difference is what makes relocation refuse this
    // file.
    otherFx.testfx_set_unique_id(0x4F746831);

    CLoadAudioPluginAction& action = Make(EditorAttributes());
    {
        CVSTPluginPropertyValue missing;
        // Null for the plug-in with a path and an ID is a missing plug-in: the path supplies the
        // "Gone" of the dialog title, the ID says what must be found.
        missing.SetPlugin(nullptr, (folder.path + "/Gone.so").c_str(), kTestFxID);
        Property("dsp.input_property3").SetValue(missing);
    }
    String("custom")->SetValue("Mine");
    SetTable({{3, 1}});
    ASSERT_FALSE(action.IsPluginLoaded());

    // Cancelled at once: nothing asked further, nothing changed.
    Responder().expect_file_open().cancel();
    action.RelocateVSTPlugin();
    EXPECT_FALSE(action.IsPluginLoaded());

    // The first file has the wrong ID, so an error box follows and the same dialog comes up again;
    // the second file matches and ends the loop.
    Responder().expect_file_open().title("Locate Gone (64-bit)").answer(other);
    Responder().expect_message_box().caption("Error Relocating the Plug-In");
    Responder().expect_file_open().title("Locate Gone (64-bit)").answer(VST2_TESTFX_MODULE);
    action.RelocateVSTPlugin();
    EXPECT_TRUE(action.IsPluginLoaded());
    ASSERT_NE(Value(), nullptr);
    EXPECT_EQ(Value()->GetPluginID(), kTestFxID);
    EXPECT_EQ(Text("custom"), "Mine");
    // The mapping and the name stay because the slot gets back the plug-in it was set up for.
    EXPECT_EQ(Table(), (std::vector<std::pair<int, int>>{{3, 1}}));
    const auto boxes = Responder().message_boxes();
    // Just one box for two relocations: the cancelled one showed none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Could not reload \"Gone (64-bit)\" from this file.\n\nPlease select a compatible plug-in.");
    EXPECT_TRUE(Responder().problems().empty());

    // Does the first steps of TearDown early, because nothing may still use the copied module when
    // it is closed below. The loop's `action` hides the test's reference of that name, which must
    // not be used once the list is cleared.
    for (auto& action : m_actions)
        action->Disconnect();
    m_actions.clear();
    Property("dsp.input_property3").SetValue(CParamsMappingTable());
    dlclose(otherModule);
}

// The VST 3 test module, its classes set by each test.
class LoadVST3ModulesTest : public EditorActionFixture
{
protected:
    using TestModuleHooks = Morvo::Audio::VST3Host::TestModule::ITestModuleHooks;
    using CVST3PluginPropertyValue = Morvo::Audio::VST3Host::CVST3PluginPropertyValue;

    void SetUp() override
    {
        // This handle keeps the module loaded for the test, so what is set through the hooks still
        // holds when the action opens the same file.
        module = dlopen(VANDREL_VST3_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto hooksProc = reinterpret_cast<Morvo::Audio::VST3Host::TestModule::HooksProc>(
            dlsym(module, Morvo::Audio::VST3Host::TestModule::kHooksProcName));
        ASSERT_NE(hooksProc, nullptr);
        hooks = hooksProc();
        // Puts back the default classes, so that a list set by one test does not reach the next.
        hooks->Reset();
    }
    void TearDown() override
    {
        for (auto& action : m_actions)
            action->Disconnect();
        m_actions.clear();
        Property("dsp.input_property3").SetValue(CParamsMappingTable());
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the handle may be null
        // here.
        if (module)
            dlclose(module);
    }
    // Describes a class whose ID differs from the others only in its last part, so 1, 2 and 3 give
    // three distinct IDs; the remaining fields keep their defaults.
    static Morvo::Audio::VST3Host::TestModule::TestClass Component(uint32_t last, const char* name)
    {
        Morvo::Audio::VST3Host::TestModule::TestClass entry;
        entry.cid = Morvo::Audio::VST3Host::ABI::MakeTUID(0x7E570000, 0, 0, last);
        entry.name = name;
        return entry;
    }
    const CVST3PluginPropertyValue* Value()
    {
        return dynamic_cast<const CVST3PluginPropertyValue*>(
            Property("dsp.input_property3").GetValue().GetInterface(CVST3PluginPropertyValue::ClassId));
    }

    void* module = nullptr;
    // Points into the module, so it is of no use after dlclose.
    TestModuleHooks* hooks = nullptr;
};

// Loads the same file twice with different class lists: one audio class needs no dialog, three
// bring up the list.
TEST_F(LoadVST3ModulesTest, OneClassLoadsWithoutAskingSeveralAreListed)
{
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    // The default module: one audio class and its controller.
    session.responder()
        .expect_file_open()
        .title("Open VST3 Plug-In (64-bit)")
        .answer(VANDREL_VST3_TEST_MODULE);
    action.LoadVST3Plugin();
    ASSERT_NE(Value(), nullptr);
    EXPECT_TRUE(action.IsPluginLoaded());
    // Counted as for VST 2: 21 characters, a null, 6 for the pattern and three nulls make 31.
    EXPECT_EQ(session.responder().file_requests().at(0).record.filter,
              std::string("VST3 Plug-In (64-bit)\0*.vst3\0\0", 31));

    // Takes the first plug-in out of the slot before the factory's classes change under it.
    Property("dsp.input_property3").SetValue(CParamsMappingTable());
    hooks->Factory().classes = {Component(1, "First"), Component(2, "Second"), Component(3, "Third")};
    session.responder().expect_file_open().answer(VANDREL_VST3_TEST_MODULE);
    session.responder().expect_dialog("VST3 Plug-In Shell - Select").key(ws::key::down).click_text("Ok");
    action.LoadVST3Plugin();
    ASSERT_NE(Value(), nullptr);
    // One step down from "First" selects "Second", which is index 1.
    EXPECT_EQ(Value()->GetClassId().GetTUID(), hooks->Factory().classes[1].cid);
    EXPECT_TRUE(action.IsPluginLoaded());
    EXPECT_TRUE(session.responder().problems().empty());
}

} // namespace
} // namespace PluginHostUiTests
