/*
 * Checks the file and folder paths a plug-in derives from its own location and the user's folders,
 * in two layouts: a library with its data folder beside it, and a host program whose cores share a
 * source tree. It compares the path texts and then looks at the disk, since building paths also
 * creates some user folders. Each test works below a new folder, so whatever appears there was
 * made by the code under test.
 */
#include "plugin/settings/CAudioPluginFilePaths.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Morvo::Audio::Plugin;
using PluginTests::NewTestFolder;
namespace fs = std::filesystem;

namespace
{
// The order is that of the expected list in LibraryLayout. A path added here needs its partner at
// the same place there.
std::vector<std::string> AllPaths(const IAudioPluginDataPath& paths)
{
    return {paths.GetModelFilePath(),          paths.GetSharedModelFilePath(), paths.GetGlobalModelFilePath(),
            paths.GetManualFilePath(),         paths.GetAboutFilePath(),       paths.GetDefaultSkinFilePath(),
            paths.GetFactoryPresetsPath(),     paths.GetFactorySkinsPath(),    paths.GetLegalPath(),
            paths.GetGlobalSettingsFilePath(), paths.GetGlobalDataPath(),      paths.GetUserDocumentsPath(),
            paths.GetUserPresetsPath(),        paths.GetUserSkinsPath()};
}

// Counts files and folders at every depth but not the given folder itself, so an untouched folder
// gives 0.
size_t CountEntries(const std::string& folder)
{
    size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        ++count;
    return count;
}
} // namespace

TEST(CAudioPluginFilePathsTest, LibraryLayout)
{
    const std::string root = NewTestFolder("library-layout");
    const std::string library = root + "/lib/Vandrel.so";
    const std::string appData = root + "/config";
    const std::string documents = root + "/Documents";
    const CAudioPluginDllFilePaths paths(library.c_str(), appData.c_str(), documents.c_str());

    // The library's name without its extension, followed by " data", in the same folder as the
    // library.
    const std::string data = root + "/lib/Vandrel data";
    const std::string settings = appData + "/Ombrel Audio/Vandrel";
    const std::string user = documents + "/Ombrel Audio/Vandrel/";
    EXPECT_EQ(AllPaths(paths),
              (std::vector<std::string>{
                  data + "/Model/model.model", data + "/Model/shared.model", data + "/Model/global.model",
                  data + "/manual.pdf", data + "/About/about.xml", data + "/Skins/default.xml",
                  data + "/Presets/", data + "/Skins/", data + "/Legal/", settings + "/global.pref",
                  settings + "/", user, user + "Presets/", user + "Skins/"}));
    // Settings and user folders are created by the constructor. The data folder belongs to the
    // installation: its paths are built but nothing is made on disk.
    EXPECT_TRUE(fs::is_directory(settings));
    EXPECT_TRUE(fs::is_directory(user + "Skins"));
    EXPECT_TRUE(fs::is_directory(user + "Presets"));
    EXPECT_FALSE(fs::exists(data));

    // A second object over the same places must find the folders there and add none.
    const size_t entries = CountEntries(root);
    const CAudioPluginDllFilePaths again(library.c_str(), appData.c_str(), documents.c_str());
    EXPECT_EQ(CountEntries(root), entries);
    EXPECT_EQ(AllPaths(again), AllPaths(paths));
}

TEST(CAudioPluginFilePathsTest, WithoutUserFoldersTheUserPathsStayEmpty)
{
    const std::string root = NewTestFolder("no-user-folders");
    const fs::path working = fs::current_path();
    // With no base folder, a path joined by mistake would be relative and land in the working
    // directory. Moving that into the test folder lets the count at the end catch it.
    fs::current_path(root);
    // Missing folders are given both as an empty text and as null, and the other way round for the
    // second object.
    const CAudioPluginDllFilePaths paths((root + "/Vandrel.so").c_str(), "", nullptr);
    CAudioPluginDummyFilePaths dummy;
    dummy.BuildPaths("Core", (root + "/Host").c_str(), nullptr, "");
    // The working directory belongs to the whole process, so it is put back before the checks for
    // the sake of later tests.
    fs::current_path(working);

    // The casts give both pointers one type, without which the braced list would not compile.
    for (const IAudioPluginDataPath* each :
         {static_cast<const IAudioPluginDataPath*>(&paths), static_cast<const IAudioPluginDataPath*>(&dummy)})
    {
        EXPECT_STREQ(each->GetGlobalSettingsFilePath(), "");
        EXPECT_STREQ(each->GetGlobalDataPath(), "");
        EXPECT_STREQ(each->GetUserDocumentsPath(), "");
        EXPECT_STREQ(each->GetUserPresetsPath(), "");
        EXPECT_STREQ(each->GetUserSkinsPath(), "");
    }
    // The data paths depend on the library alone and are still complete.
    EXPECT_STREQ(paths.GetModelFilePath(), (root + "/Vandrel data/Model/model.model").c_str());
    EXPECT_EQ(CountEntries(root), 0u);
}

TEST(CAudioPluginFilePathsTest, ProgramLayoutForACore)
{
    const std::string root = NewTestFolder("program-layout");
    // Seven folders, so that eight steps up end at the root: the first leaves "Host data" for "7",
    // the eighth leaves "1". The test creates none of them, since the path is worked out as text.
    const std::string program = root + "/1/2/3/4/5/6/7/Host";
    const std::string appData = root + "/config";
    const std::string documents = root + "/Documents";
    CAudioPluginDummyFilePaths paths;
    // Before BuildPaths() the paths are empty texts, not null.
    EXPECT_STREQ(paths.GetModelFilePath(), "");
    paths.BuildPaths("Core", program.c_str(), appData.c_str(), documents.c_str());

    // Eight levels above "<program> data": the folder holding "1".
    const std::string plugins = root + "/Plugins";
    EXPECT_STREQ(paths.GetModelFilePath(), (plugins + "/Models/Core/model.model").c_str());
    EXPECT_STREQ(paths.GetManualFilePath(), (plugins + "/Doc/Core/manual.pdf").c_str());
    EXPECT_STREQ(paths.GetAboutFilePath(), (plugins + "/Skins/Generic/About/about.xml").c_str());
    EXPECT_STREQ(paths.GetLegalPath(), (plugins + "/Install/CommonFiles/ThirdPartyLicenses/").c_str());
    EXPECT_STREQ(paths.GetFactorySkinsPath(), (plugins + "/Skins/Core/").c_str());
    EXPECT_STREQ(paths.GetDefaultSkinFilePath(), (plugins + "/Skins/Core/default.xml").c_str());
    EXPECT_STREQ(paths.GetFactoryPresetsPath(), (plugins + "/Presets/Core/").c_str());
    // Cores of one program share its folder, so the core's name goes into the file name to keep
    // their settings apart.
    EXPECT_STREQ(paths.GetGlobalSettingsFilePath(),
                 (appData + "/Ombrel Audio/Host/Core-globalSettings.xml").c_str());
    EXPECT_STREQ(paths.GetGlobalDataPath(), (appData + "/Ombrel Audio/Host/Core-global-data/").c_str());
    EXPECT_STREQ(paths.GetUserPresetsPath(), (documents + "/Ombrel Audio/Host/Core/Presets/").c_str());
    EXPECT_TRUE(fs::is_directory(documents + "/Ombrel Audio/Host/Core/Skins"));
    // The global data folder is only named here, not created, unlike the user's skins folder.
    EXPECT_FALSE(fs::exists(appData + "/Ombrel Audio/Host/Core-global-data"));
}

TEST(CAudioPluginFilePathsTest, ProgramLayoutTakesTheDefaultSkinsFolderWhenThere)
{
    const std::string root = NewTestFolder("program-skins");
    const std::string base = root + "/a";
    // Must exist before BuildPaths(), which looks for it while choosing the skins folder. Without
    // it the result is "Skins/Core/", as in the test above.
    fs::create_directories(base + "/Plugins/Skins/Core/Default");
    CAudioPluginDummyFilePaths paths;
    paths.BuildPaths("Core", (base + "/1/2/3/4/5/6/7/Host").c_str(), nullptr, nullptr);
    EXPECT_STREQ(paths.GetFactorySkinsPath(), (base + "/Plugins/Skins/Core/Default/").c_str());
}
