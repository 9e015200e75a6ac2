/*
 * Checks how a skin model's named objects appear in script, and how script in turn changes the
 * model. The first test feeds a MODEL body from memory, lists the engine's global properties and
 * runs assignments against them. The second writes a model and its script to a temporary folder,
 * reads them from there and starts the script through an action. Results are read back from the
 * model's objects, from the script module's globals and from the disk.
 */
#include "AppScriptTestSupport.h"

#include "datamodel/binding/IConstAction.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace AppScriptTest
{
namespace
{

class AppScriptEngineTest : public AppScriptFixture
{
};

TEST_F(AppScriptEngineTest, NamesBecomeTypedGlobals)
{
    ASSERT_TRUE(Read(R"(<PARAM id="gain" min="0" max="1" default="0.5" exposed="true"/>)"
                     R"(<STRING id="dsp.input" exposed="true"/><STRING id="dsp.output" exposed="true"/>)"))
        << testing::PrintToString(Texts(m_log, 0));
    ASSERT_NE(Engine(), nullptr);
    AngelScript::asIScriptEngine* engine = Engine()->GetEngine().GetScriptEngine();
    Strings globals;
    for (AngelScript::asUINT i = 0; i < engine->GetGlobalPropertyCount(); ++i)
    {
        int typeId = 0;
        const char* name = nullptr;
        engine->GetGlobalPropertyByIndex(i, &name, nullptr, &typeId);
        const AngelScript::asITypeInfo* type = engine->GetTypeInfoById(typeId);
        globals.push_back(std::string(type->GetNamespace()) + "::" + type->GetName() + " " + name);
    }
    // The ids dsp.input and dsp.output share the part before the dot, so they give one global,
    // dsp, with both as members. The comparison includes the order: dsp is listed ahead of gain,
    // though the body declares gain first.
    EXPECT_EQ(globals, (Strings{"Mv::_Object_Class1 dsp", "Mv::Param gain"}));

    // 0.5 + 1.5 gives 2.0, which the parameter holds to its max of 1.
    EXPECT_TRUE(Run("gain += 1.5;")) << RunLog();
    EXPECT_EQ(ParamValue("gain"), 1.0);
    EXPECT_TRUE(Run("gain = false;")) << RunLog();
    EXPECT_EQ(ParamValue("gain"), 0.0);
    EXPECT_TRUE(Run("gain = true;")) << RunLog();
    EXPECT_EQ(ParamValue("gain"), 1.0);
    // The output becomes "a" + "b" = "ab", then the input is appended, which gives "aba".
    EXPECT_TRUE(Run(R"(dsp.input = "a"; dsp.output = dsp.input + "b"; dsp.output += dsp.input;)"))
        << RunLog();
    EXPECT_STREQ(m_model.GetObjects().GetString("dsp.output", false)->GetValue(), "aba");
}

} // namespace
} // namespace AppScriptTest

namespace AppScriptTest
{
namespace
{

// A skin folder with a model file and its script.
class AppScriptSkinTest : public AppScriptFixture
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvo-appscript-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_folder + "/" + name, std::ios::binary) << text;
    }
    // Needs a built module and a global of type int, since the address is cast unchecked. A name
    // not found gives -12345, a value no expectation here uses.
    int IntGlobal(const char* name) const
    {
        AngelScript::asIScriptModule* module = Engine()->GetEngine().GetModule();
        const int index = module->GetGlobalVarIndexByName(name);
        return index < 0 ? -12345 : *static_cast<int*>(module->GetAddressOfGlobalVar(index));
    }

    std::string m_folder;
};

TEST_F(AppScriptSkinTest, ActionsAndChangeScriptsRunTheSkinsScript)
{
    Write("model.xml", R"(<MODEL id="m">
  <PARAM id="gain" min="0" max="1" exposed="true" on_value_changed_script="changes += 1;"/>
  <SCRIPT src="logic.as"/>
  <ACTION id="go" type="Script" script="bump();" exposed="true"/>
</MODEL>)");
    // written starts at -1, so that 0 can only come from a successful open in bump().
    Write("logic.as", R"(int changes = 0; int written = -1; int refused = -1;
void bump()
{
    gain += 0.25;
    file f;
    written = f.open("out.txt", "w");
    if (written == 0) { f.writeString("x"); f.close(); }
    refused = f.open("/tmp/../etc/x", "w");
})");
    const std::string path = m_folder + "/model.xml";
    ASSERT_TRUE(m_reader->ParseFile(path.c_str(), true)) << testing::PrintToString(Texts(m_log, 0));
    ASSERT_NE(Engine(), nullptr);
    Morvo::DataModel::IConstAction* action = m_model.GetObjects().GetAction("go", false);
    ASSERT_NE(action, nullptr);
    // Runs bump(): gain goes from 0 to 0.25, and that one change runs the on_value_changed_script
    // once, so changes ends at 1.
    action->Execute();
    EXPECT_EQ(ParamValue("gain"), 0.25);
    EXPECT_EQ(IntGlobal("changes"), 1);
    EXPECT_EQ(IntGlobal("written"), 0);
    // The script named out.txt without a folder, so this also shows that relative names resolve to
    // the skin's folder.
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/out.txt"));
    // The path begins in /tmp but climbs out through "..". Any nonzero result counts as a refusal.
    EXPECT_NE(IntGlobal("refused"), 0);
}

} // namespace
} // namespace AppScriptTest
