/*
 * Checks the global plug-in settings: the default controller mappings, the XML they are saved as,
 * and how older, incomplete, missing or broken files are read. The fixture builds paths in a fresh
 * folder, creates settings over them and passes in parameter ranges from which the mappings are
 * made. Tests then change values in memory or in the file, call Save() or Load(), and look at both
 * sides. Values set just before a load are chosen to differ from the file and from the defaults,
 * so the result shows where it came from.
 */
#include "plugin/settings/CAudioPluginDefaultSettings.h"
#include "core/serialization/CXmlDataObject.h"
#include "plugin/settings/CAudioPluginFilePaths.h"

#include "DataModelTestSupport.h"
#include "TestHome.h"
#include "capture/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;
using PluginTests::Descriptions;
using PluginTests::NewTestFolder;

namespace
{
using Infos = Descriptions<CParamInfo, IConstParamInfo>;

// clang-format off
const char* const kGolden = R"(<?xml version="1.0" encoding="UTF-8"?>
<GlobalSettings version="4" skinFile="Skins/default.xml" outputRefreshRate="50" programChangeChannel="-1">
    <inputCCSettings itemCount="3">
        <item0 channel="0" version="3" number="0" midiEnabled="0" automationEnabled="1" curve="Linear" min="0" max="10" type="CC"/>
        <item1 channel="0" version="3" number="1" midiEnabled="0" automationEnabled="1" curve="Linear" min="-1" max="11" type="CC"/>
        <item2 channel="0" version="3" number="2" midiEnabled="0" automationEnabled="1" curve="Linear" min="-2" max="12" type="CC"/>
    </inputCCSettings>
    <outputCCSettings itemCount="1">
        <item0 channel="1" version="3" number="1" midiEnabled="0" automationEnabled="0" curve="Linear" min="0" max="10" type="CC"/>
    </outputCCSettings>
</GlobalSettings>
)";

// clang-format on

void AddInfos(Infos& infos, int count)
{
    for (int i = 0; i < count; ++i)
    {
        CParamInfo& info = infos.Add();
        // Each parameter gets a range of its own, so a mapping given to the wrong one shows. Index
        // 2 spans -2 to 12, as item2 of the golden file does.
        info.SetMin(-i);
        info.SetMax(10.0 + i);
    }
}

// A file that cannot be opened gives an empty string, so a missing file fails the comparison in
// the caller and not here.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces what the file held, and closes it at the end of the statement, before a following
// Load() opens it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Settings over paths in a fresh folder, with the given parameter counts.
class DefaultSettingsTest : public ::testing::Test
{
protected:
    // Call this first in each test: the fixture's pointers are null until then. The paths come
    // before the settings, which take a plain pointer to them, and the parameter infos go in last
    // because the mappings are made from them.
    void Build(int inputs, int outputs)
    {
        root = NewTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        paths = std::make_unique<CAudioPluginDllFilePaths>(
            (root + "/lib/Vandrel.so").c_str(), (root + "/config").c_str(), (root + "/Documents").c_str());
        // The same folder that the paths derive from the library name, so skins under it count as
        // lying inside the data folder.
        dataFolder = root + "/lib/Vandrel data";
        settings = std::make_unique<CAudioPluginDefaultSettings>(paths.get(), dataFolder.c_str());
        AddInfos(inputInfos, inputs);
        AddInfos(outputInfos, outputs);
        settings->SetParamInfos(inputInfos, outputInfos);
    }

    // Takes over the array that GetSkinFile() allocates. The returned string is copied from it
    // before the owner deletes it.
    std::string SkinFile() const
    {
        char* text = nullptr;
        settings->GetSkinFile(&text);
        const std::unique_ptr<char[]> owned(text);
        return text;
    }

    std::string root;
    std::string dataFolder;
    Infos inputInfos;
    Infos outputInfos;
    // Declared before the settings, so it is destroyed after them: they were built with a plain
    // pointer to it.
    std::unique_ptr<CAudioPluginDllFilePaths> paths;
    std::unique_ptr<CAudioPluginDefaultSettings> settings;
};
} // namespace

TEST_F(DefaultSettingsTest, DefaultMappings)
{
    Build(3, 3);
    CInputMIDICCSettings inputs(3);
    settings->GetInputCCSettings(inputs);
    for (int i = 0; i < 3; ++i)
    {
        // With few parameters, inputs use channel 0 and their own index as number. Outputs below
        // start at channel 1 and number 1, so output 2 has number 3.
        EXPECT_EQ(inputs.GetItem(i).GetChannel(), 0);
        EXPECT_EQ(inputs.GetItem(i).GetNumber(), i);
        EXPECT_FALSE(inputs.GetItem(i).IsMidiEnabled());
        EXPECT_TRUE(inputs.GetItem(i).IsAutomationEnabled());
        EXPECT_EQ(inputs.GetItem(i).GetMin(), -i);
        EXPECT_EQ(inputs.GetItem(i).GetMax(), 10.0 + i);
    }
    COutputMIDICCSettings outputs(3);
    // Turned on beforehand, so the false expected below must have been written by
    // GetOutputCCSettings().
    outputs.GetItem(0).SetAutomationEnabled(true);
    settings->GetOutputCCSettings(outputs);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(outputs.GetItem(i).GetChannel(), 1);
        EXPECT_EQ(outputs.GetItem(i).GetNumber(), i + 1);
        EXPECT_FALSE(outputs.GetItem(i).IsAutomationEnabled());
    }
}

TEST_F(DefaultSettingsTest, ManyParametersStepThroughTheChannels)
{
    // A channel holds 128 numbers, so 130 inputs no longer fit on one. They now start at channel 1
    // instead of 0: index 127 is its last number, 128 opens channel 2 with number 0, and 129 is
    // number 1 there.
    Build(130, 2048);
    CInputMIDICCSettings inputs(130);
    settings->GetInputCCSettings(inputs);
    EXPECT_EQ(inputs.GetItem(0).GetChannel(), 1);
    EXPECT_EQ(inputs.GetItem(127).GetNumber(), 127);
    EXPECT_EQ(inputs.GetItem(127).GetChannel(), 1);
    EXPECT_EQ(inputs.GetItem(128).GetChannel(), 2);
    EXPECT_EQ(inputs.GetItem(129).GetNumber(), 1);

    COutputMIDICCSettings outputs(2048);
    settings->GetOutputCCSettings(outputs);
    // Outputs count from one, so index 127 stands for 128, which is number 0 of channel 2. Index
    // 2047 stands for 2048 = 16 * 128, one past the sixteenth channel, and wraps round to channel
    // 1.
    EXPECT_EQ(outputs.GetItem(127).GetChannel(), 2);
    EXPECT_EQ(outputs.GetItem(127).GetNumber(), 0);
    EXPECT_EQ(outputs.GetItem(2047).GetChannel(), 1);
    EXPECT_EQ(outputs.GetItem(2047).GetNumber(), 0);
}

TEST_F(DefaultSettingsTest, SavesTheGoldenFile)
{
    Build(3, 1);
    settings->Save();
    const std::string text = ReadFile(paths->GetGlobalSettingsFilePath());
    // The whole text is compared, so attribute order, indentation and the last line break count as
    // part of the format.
    EXPECT_EQ(text, kGolden);
}

TEST_F(DefaultSettingsTest, SkinPathsRelativeInsideTheDataFolder)
{
    Build(1, 1);
    const std::string file = paths->GetGlobalSettingsFilePath();
    settings->Save();
    std::string text = ReadFile(file);
    const size_t at = text.find("Skins/default.xml");
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of "Skins/default.xml". The file now holds a backslash, which loading has
    // to turn into a slash.
    text.replace(at, 17, "Skins\\default.xml");
    WriteFile(file, text);
    // Moves the skin away in memory, so the path checked after Load() must come from the file.
    settings->SetSkinFile("/elsewhere/x.xml");
    settings->Load();
    EXPECT_EQ(SkinFile(), dataFolder + "/Skins/default.xml");

    // Paths compare exactly: a folder that matches only when case is
    // ignored is another folder.
    const std::string otherCase = root + "/lib/VANDREL data/Skins/My.xml";
    // Not seen as inside the data folder, so it is saved in full and not shortened to
    // "Skins/My.xml".
    settings->SetSkinFile(otherCase.c_str());
    settings->Save();
    EXPECT_NE(ReadFile(file).find("skinFile=\"" + otherCase + "\""), std::string::npos);

    settings->SetSkinFile("/elsewhere/My.xml");
    settings->Save();
    EXPECT_NE(ReadFile(file).find("skinFile=\"/elsewhere/My.xml\""), std::string::npos);
    settings->Load();
    EXPECT_EQ(SkinFile(), "/elsewhere/My.xml");
}

TEST_F(DefaultSettingsTest, ReadsOlderVersionsByTheirRules)
{
    Build(1, 1);
    // Three rates keep the sources apart: 30 is the default, 10 stands in the file, and 70 is what
    // the settings hold before each read.
    settings->SetDefaultOutputRefreshRate(30.0);
    const std::string file = paths->GetGlobalSettingsFilePath();
    // Writes a file with the given attributes, resets the rate to 70 and the channel to 5, and
    // returns what DeSerializeFrom() answers. A 70 or 5 left afterwards means the read did not
    // touch that value.
    const auto load = [&](const std::string& attributes)
    {
        WriteFile(file, "<GlobalSettings " + attributes + "/>");
        settings->SetOutputRefreshRate(70.0);
        settings->SetProgramChangeChannel(5);
        Morvo::Serialization::CXmlDataObject xml("GlobalSettings", 0);
        EXPECT_TRUE(xml.LoadFromFile(file.c_str()));
        return settings->DeSerializeFrom(xml);
    };
    for (const char* version : {"1", "2"})
    {
        load(std::string("version=\"") + version + "\" outputRefreshRate=\"10\"");
        // Versions 1 and 2 take the default rate although the file says 10, and the program change
        // channel becomes -1.
        EXPECT_EQ(settings->GetOutputRefreshRate(), 30.0) << version;
        EXPECT_EQ(settings->GetProgramChangeChannel(), -1) << version;
    }
    // From version 3 on the rate in the file counts, but the channel does not yet: its 4 is passed
    // over for -1.
    load("version=\"3\" outputRefreshRate=\"10\" programChangeChannel=\"4\"");
    EXPECT_EQ(settings->GetOutputRefreshRate(), 10.0);
    EXPECT_EQ(settings->GetProgramChangeChannel(), -1);

    // Version 4 expects the channel. Without it the read reports failure and leaves the 5 in
    // place.
    EXPECT_FALSE(load("version=\"4\" skinFile=\"a.xml\" outputRefreshRate=\"10\""));
    EXPECT_EQ(settings->GetProgramChangeChannel(), 5);
}

TEST_F(DefaultSettingsTest, LoadWithoutAFileGivesTheDefaults)
{
    Build(2, 1);
    settings->SetDefaultOutputRefreshRate(40.0);
    settings->SetSkinFile("/elsewhere/x.xml");
    settings->SetOutputRefreshRate(12.0);
    settings->SetProgramChangeChannel(3);
    // The input mappings are set from an output collection. The 99 marks a changed mapping that
    // Load() must replace.
    COutputMIDICCSettings changed(2);
    changed.GetItem(0).SetNumber(99);
    settings->SetInputCCSettings(changed);

    settings->Load();
    EXPECT_EQ(SkinFile(), paths->GetDefaultSkinFilePath());
    EXPECT_EQ(settings->GetOutputRefreshRate(), 40.0);
    // The channel is the exception: without a file it keeps its value while skin, rate and
    // mappings return to their defaults.
    EXPECT_EQ(settings->GetProgramChangeChannel(), 3);
    CInputMIDICCSettings inputs(2);
    settings->GetInputCCSettings(inputs);
    EXPECT_EQ(inputs.GetItem(0).GetNumber(), 0);

    // A garbage file reads nothing either.
    WriteFile(paths->GetGlobalSettingsFilePath(), "not xml <");
    settings->Load();
    EXPECT_EQ(settings->GetOutputRefreshRate(), 40.0);
}

TEST_F(DefaultSettingsTest, TheInitialSkinStandsUntilTheFileOrAChoiceNamesAnother)
{
    Build(1, 1);
    const std::string factory = paths->GetFactorySkinsPath();
    // A bare file name is taken as lying in the factory skins folder.
    settings->SetInitialSkinFile("Product.xml");
    EXPECT_EQ(SkinFile(), factory + "Product.xml");

    // A settings file without a skin keeps the initial one; one with a skin
    // names it.
    WriteFile(paths->GetGlobalSettingsFilePath(), "<GlobalSettings version=\"4\"/>");
    // The file also lacks the rate and the channel, yet the skin kept from before must survive the
    // incomplete read.
    settings->Load();
    EXPECT_EQ(SkinFile(), factory + "Product.xml");
    WriteFile(paths->GetGlobalSettingsFilePath(),
              "<GlobalSettings version=\"4\" skinFile=\"/elsewhere/x.xml\"/>");
    settings->Load();
    EXPECT_EQ(SkinFile(), "/elsewhere/x.xml");

    // Another instance naming the initial skin again leaves the loaded one.
    settings->SetInitialSkinFile("Product.xml");
    EXPECT_EQ(SkinFile(), "/elsewhere/x.xml");

    // No name: the factory default skin.
    settings->SetInitialSkinFile(nullptr);
    // The file still names "/elsewhere/x.xml", so it has to go before Load() can fall back to the
    // default skin.
    std::remove(paths->GetGlobalSettingsFilePath());
    settings->Load();
    EXPECT_EQ(SkinFile(), paths->GetDefaultSkinFilePath());
}

TEST_F(DefaultSettingsTest, EventsFireOnChangesOnly)
{
    Build(1, 1);
    EventLog log;
    log.Watch(settings->GetOutputRefreshRateChangedEvent(), "rate");
    log.Watch(settings->GetInputCCSettingsChangedEvent(), "inputs");
    // 50 is already the current rate, so setting it raises no event.
    settings->SetOutputRefreshRate(50.0);
    EXPECT_TRUE(log.entries.empty());
    settings->SetOutputRefreshRate(25.0);
    CInputMIDICCSettings inputs(1);
    settings->SetInputCCSettings(inputs);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"rate", "inputs"}));
    // No file exists, so the rate of 25 goes back to its default, yet loading raises no event and
    // the log stays at two entries.
    settings->Load();
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST(DefaultSettingsWithoutUserFolders, LoadAndSaveDoNothing)
{
    // Without user folders there is no settings file path at all. That differs from a path whose
    // file is missing: Load() then restores the defaults, while here the 12 stays.
    const CAudioPluginDllFilePaths paths("/nonexistent/Vandrel.so", "", "");
    CAudioPluginDefaultSettings settings(&paths, "/nonexistent/Vandrel data");
    settings.SetOutputRefreshRate(12.0);
    settings.Save();
    settings.Load();
    EXPECT_EQ(settings.GetOutputRefreshRate(), 12.0);
}
