/*
 * Checks that plug-in data reaches a skin model both as text constants and as model objects. The
 * first test calls DefinePluginSkinConstants directly on a set of named attributes; the others
 * write a model to a temporary folder and run LoadPluginSkin on it, with `document` receiving the
 * result and `global` acting as the further model. Both rest on PluginExportFixture, whose
 * connections offer five input and two output parameters. Results are read back from the
 * document's objects, the logged texts and the number of value changes.
 */
#include "../../support/TempFolder.h"
#include "PluginExportTestSupport.h"

#include "core/containers/CNamedAttributes.h"
#include "core/log/CMemMessageLog.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "skin/plugin/DefinePluginSkinConstants.h"
#include "skin/plugin/LoadPluginSkin.h"

#include <string>

namespace PluginExportTest
{

namespace
{

using Morvo::Audio::Plugin::DefinePluginSkinConstants;
using Morvo::Audio::Plugin::LoadPluginSkin;
using Morvo::Containers::CNamedAttributes;
using Morvo::CoreUtilities::CMemMessageLog;

// Maps a null result to a visible text, since a std::string must not be built from null and an
// empty value has to stay distinct from an unset one.
std::string Value(const CNamedAttributes& defines, const char* name)
{
    const char* value = defines.GetValue(name);
    return value ? value : "<unset>";
}

using DefinePluginSkinConstantsTest = PluginExportFixture;

TEST_F(DefinePluginSkinConstantsTest, AbsentSourcesLeaveTheirDefinesUnsetAndCountsAtZero)
{
    // Two inputs and six outputs differ, so swapped counts would show.
    const Morvo::Audio::DSP::CProcessInfo process(2, 6);
    const Morvo::Audio::DSP::CFilterProductInfo product("Maker", "Fuzz", "1.2", "(c) Maker");
    const ExportDataPaths paths;
    for (bool present : {false, true})
    {
        connections.processInfo = present ? &process : nullptr;
        connections.productInfo = present ? &product : nullptr;
        connections.dataPaths = present ? &paths : nullptr;
        // Fresh in each round, so a value defined in one round cannot satisfy the checks of the
        // next.
        CNamedAttributes defines;
        // A count that is already defined gets overwritten: the 9 must become 2, the number of the
        // fixture's outputs.
        defines.SetValue("PLUGIN_OUTPUT_PARAMS_COUNT", "9");
        DefinePluginSkinConstants(&connections, &defines);

        EXPECT_EQ(Value(defines, "PLUGIN_AUDIO_INPUTS_COUNT"), present ? "2" : "<unset>");
        EXPECT_EQ(Value(defines, "PLUGIN_AUDIO_OUTPUTS_COUNT"), present ? "6" : "<unset>");
        EXPECT_EQ(Value(defines, "PLUGIN_NAME"), present ? "Fuzz" : "<unset>");
        EXPECT_EQ(Value(defines, "PLUGIN_VERSION"), present ? "1.2" : "<unset>");
        EXPECT_EQ(Value(defines, "PLUGIN_COPYRIGHT"), present ? "(c) Maker" : "<unset>");
        EXPECT_EQ(Value(defines, "PLUGIN_MANUFACTURER"), present ? "Maker" : "<unset>");
        EXPECT_EQ(Value(defines, "PLUGIN_USER_DOCUMENTS_PATH"), present ? "/user/" : "<unset>");
        // Defined in both rounds, even while no data paths are connected.
        EXPECT_NE(Value(defines, "PLUGIN_DATA_PATH"), "<unset>");
        EXPECT_EQ(Value(defines, "PLUGIN_INPUT_PARAMS_COUNT"), "5");
        EXPECT_EQ(Value(defines, "PLUGIN_OUTPUT_PARAMS_COUNT"), "2");
        // The fixture connects nothing of these kinds, yet they read "0" instead of staying unset,
        // so a model can use them as numbers.
        for (const char* name : {"PLUGIN_INPUT_CURVES_COUNT", "PLUGIN_INPUT_SURFACES_COUNT",
                                 "PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT", "PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT",
                                 "PLUGIN_OUTPUT_CURVES_COUNT", "PLUGIN_OUTPUT_SURFACES_COUNT",
                                 "PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT"})
            EXPECT_EQ(Value(defines, name), "0") << name;
    }
}

// Works on its own `document` instead of the base's `model`; Has and Param hide the base versions,
// which would look in the wrong model.
struct LoadPluginSkinTest : PluginExportFixture
{
    bool Load(const std::string& text)
    {
        const std::string path = folder.Write("plugin.model", text);
        return LoadPluginSkin(path.c_str(), &document, &connections, &log, &valueChanged, nullptr, &global,
                              nullptr);
    }
    bool Has(const char* id) const { return document.GetObjects().GetObject(id) != nullptr; }
    Morvo::DataModel::ICaptureParam* Param(const char* id)
    {
        return document.GetObjects().GetParam(id, false);
    }
    // Compares whole entries, so a text that is only part of a longer message does not count.
    bool Logged(const char* text) const
    {
        for (int i = 0; i < log.GetEntryCount(); ++i)
            if (log.GetEntry(i).text == text)
                return true;
        return false;
    }

    TestSupport::TempFolder folder{"morvo-plugin-model"};
    CMemMessageLog log;
    int valueRuns = 0;
    FunctionCommand valueChanged{[this]
                                 {
                                     ++valueRuns;
                                 }};
    // Outlives the document's model, which borrows its objects.
    CSkinModel global{&timers, &invoker, nullptr};
    // Being the last member it is destroyed first, while the log and the command it was loaded
    // with still exist.
    CSkinModel document{&timers, &invoker, nullptr};
};

TEST_F(LoadPluginSkinTest, ADocumentGetsWhatItDeclaresOfThePlugInAndTheFurtherModel)
{
    // This name becomes the prefix under which the document refers to the model's objects, as in
    // "Global.volume".
    global.SetName("Global");
    auto* volume = new Morvo::DataModel::Objects::CCaptureParam;
    ASSERT_TRUE(global.AddObject("volume", volume, nullptr, 1));

    // The constant between the dollar signs is replaced before the number is read, giving a
    // default of 5. The two links are the only mentions of "Global.volume" and "dsp.input0".
    ASSERT_TRUE(Load("<MODEL><PARAM id=\"count\" max=\"100\" default=\"$PLUGIN_INPUT_PARAMS_COUNT$\"/>"
                     "<PARAM id=\"v\" max=\"1\"/>"
                     "<PARAM_LINK from=\"Global.volume\" to=\"v\"/>"
                     "<PARAM_LINK from=\"dsp.input0\" to=\"v\"/></MODEL>"));
    EXPECT_TRUE(Logged("Pre-Parsing the model..."));
    EXPECT_TRUE(Logged("Parsing the model..."));
    // The same pointer, not a copy: the document shares the object with the further model.
    EXPECT_EQ(Param("Global.volume"), volume);
    EXPECT_TRUE(Has("dsp.input0"));
    // The plug-in has five inputs, but just the one the model refers to is exported.
    EXPECT_FALSE(Has("dsp.input1"));
    EXPECT_FALSE(Has("dsp.input0.paused"));
    ASSERT_NE(Param("count"), nullptr);
    EXPECT_DOUBLE_EQ(Param("count")->GetValue(), 5.0);

    Param("dsp.input0")->SetValue(1.0);
    // Counts the runs since the fixture was built, so the load is included in this 1.
    EXPECT_EQ(valueRuns, 1);
}

TEST_F(LoadPluginSkinTest, AFailedPreParseExportsNothing)
{
    // The text breaks off inside a tag. The link before it already names dsp.input0, but the
    // pre-parse has to succeed as a whole before anything is exported.
    EXPECT_FALSE(Load("<MODEL><PARAM_LINK from=\"dsp.input0\" to=\"v\"/><PARAM"));
    EXPECT_FALSE(Has("dsp.input0"));
    EXPECT_FALSE(Has("midi.last_message"));
    EXPECT_FALSE(Logged("Parsing the model..."));

    // Called directly because Load would first write the file that has to be absent here.
    EXPECT_FALSE(LoadPluginSkin((folder.path + "/missing.model").c_str(), &document, &connections, &log,
                                nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(Has("midi.last_message"));
}

} // namespace

} // namespace PluginExportTest
