/*
 * Checks that plug-in configurations are shared by name and live as long as some holder of that
 * name. Each holder hands out the same settings object for an equal name, and the first
 * InitializeOnce() on it sizes the mappings and reads the settings file. The tests change the file
 * or the parameter counts between calls, so a second read or a second set-up would show in the
 * values.
 */
#include "plugin/settings/CAudioPluginConfigHolder.h"

#include "TestHome.h"
#include "capture/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using PluginTests::Descriptions;

namespace
{
using Infos = Descriptions<CParamInfo, IConstParamInfo>;

Infos MakeInfos(int count)
{
    Infos infos;
    for (int i = 0; i < count; ++i)
        infos.Add().SetMax(1.0);
    return infos;
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
// statement ends and a later read sees the full text.
void WriteRate(const IStaticSettings& settings, double rate)
{
    std::ofstream(settings.GetFilePaths().GetGlobalSettingsFilePath())
        << "<GlobalSettings version=\"4\" outputRefreshRate=\"" << rate << "\" programChangeChannel=\"-1\"/>";
}
} // namespace

TEST(CAudioPluginConfigHolderTest, HoldersOfOneNameShareOneConfiguration)
{
    const Infos two = MakeInfos(2);
    const Infos none = MakeInfos(0);
    auto first = std::make_unique<CAudioPluginConfigHolder>("Core");
    IStaticSettings* shared = first->GetStaticSettings();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(std::string(shared->GetFilePaths().GetGlobalSettingsFilePath())
                  .find("/Ombrel Audio/plugin_tests/Core-"),
              std::string::npos);
    shared->InitializeOnce(two, none);
    // Written after the first initialization, so the 20 can only appear if something reads the
    // file again.
    WriteRate(*shared, 20.0);

    auto second = std::make_unique<CAudioPluginConfigHolder>("Core");
    EXPECT_EQ(second->GetStaticSettings(), shared);
    // The shared object is already initialized, so this call reads nothing and the rate stays at
    // 50.
    second->GetStaticSettings()->InitializeOnce(two, none);
    EXPECT_EQ(shared->GetDefaultSettings().GetOutputRefreshRate(), 50.0);

    // Names differ by case: "core" gets a configuration of its own.
    CAudioPluginConfigHolder other("core");
    EXPECT_NE(other.GetStaticSettings(), shared);

    // The second holder still keeps the configuration, so dropping the first neither deletes nor
    // reloads it.
    first.reset();
    EXPECT_EQ(second->GetStaticSettings()->GetDefaultSettings().GetOutputRefreshRate(), 50.0);
    second.reset();

    // The last release deleted it: a new holder builds and reads anew.
    CAudioPluginConfigHolder again("Core");
    again.GetStaticSettings()->InitializeOnce(two, none);
    EXPECT_EQ(again.GetStaticSettings()->GetDefaultSettings().GetOutputRefreshRate(), 20.0);
}

TEST(CAudioPluginConfigHolderTest, SecondInitializationChangesNothing)
{
    CAudioPluginConfigHolder holder("Sized");
    IStaticSettings& settings = *holder.GetStaticSettings();
    settings.InitializeOnce(MakeInfos(2), MakeInfos(1));
    // Larger counts on purpose: had they been taken, item 2 below would get a mapping.
    settings.InitializeOnce(MakeInfos(5), MakeInfos(3));

    CInputMIDICCSettings inputs(5);
    // 99 marks every item, so the ones the settings leave alone can be told apart.
    for (int i = 0; i < 5; ++i)
        inputs.GetItem(i).SetNumber(99);
    settings.GetDefaultSettings().GetInputCCSettings(inputs);
    // Two parameters are known from the first call: item 1 gets its default number 1, while item 2
    // lies past the end and keeps 99.
    EXPECT_EQ(inputs.GetItem(1).GetNumber(), 1);
    EXPECT_EQ(inputs.GetItem(2).GetNumber(), 99);
}

TEST(TAudioPluginConfigTest, LibraryLayoutBuildsPathsThenSettings)
{
    const std::string root = PluginTests::NewTestFolder("library-config");
    TAudioPluginConfig<CAudioPluginDllFilePaths> config(
        (root + "/lib/Vandrel.so").c_str(), (root + "/config").c_str(), (root + "/Documents").c_str());
    EXPECT_STREQ(config.GetFilePaths().GetGlobalSettingsFilePath(),
                 (root + "/config/Ombrel Audio/Vandrel/global.pref").c_str());
    char* skin = nullptr;
    config.GetDefaultSettings().GetSkinFile(&skin);
    // GetSkinFile() hands over an array the caller must delete, hence the array form of the
    // pointer.
    const std::unique_ptr<char[]> owned(skin);
    EXPECT_STREQ(skin, config.GetFilePaths().GetDefaultSkinFilePath());
}
