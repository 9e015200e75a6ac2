/*
 * Checks that presets are found, numbered and rendered alike whether they come by name, by file
 * path or as a list of settings. The fixture asks the plug-in for its user presets folder, the
 * tests copy factory presets into it, and tear-down empties it again, which the fixed numbers in
 * the expected listings depend on. Rendering is judged by comparing whole output files byte for
 * byte, and listing by comparing printed text or looking names up.
 */
#include "HostTestSupport.h"

#include "CPluginProcessor.h"
#include "PresetLookup.h"

#include "plugin/object/CAudioPluginInternals.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "plugin/settings/IStaticSettings.h"

#include <filesystem>

using HostTests::InProcessHost;
using HostTests::HostTest;
using HostTests::ReadBytes;

namespace
{
const std::string kSource = VANDREL_SOURCE_DIR;

// Turns a recipe file into command line arguments: a line "Drive=5" becomes the pair "--set",
// "Drive=5". Empty lines and lines starting with # are dropped. A file that can't be opened gives
// an empty list and no error.
std::vector<std::string> RecipeSettings(const std::string& name)
{
    std::vector<std::string> args;
    std::ifstream file(kSource + "/tools/factory-presets/" + name + ".txt");
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#')
        {
            args.push_back("--set");
            args.push_back(line);
        }
    return args;
}

// The in-process plug-in's user presets folder, emptied after each test.
class PresetsTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Built with the first plug-in object of this program.
        VandrelHost::CPluginProcessor plugin;
        // The pointer may be null, so it is tested before it becomes a string. A null or empty
        // path fails the assertion, and the test body is then not run.
        const char* path =
            Morvo::Audio::Plugin::CAudioPluginInternals::GetStaticSettings().GetFilePaths().GetUserPresetsPath();
        userFolder = path ? path : "";
        ASSERT_FALSE(userFolder.empty());
    }
    void TearDown() override
    {
        // Only the contents go, subfolders included; the folder itself stays.
        for (const auto& entry : std::filesystem::directory_iterator(userFolder))
            std::filesystem::remove_all(entry.path());
        HostTest::TearDown();
    }

    // A copy of a factory preset as a user preset.
    void AddUserPreset(const std::string& relative, const std::string& factory)
    {
        const std::filesystem::path path = std::filesystem::path(userFolder) / relative;
        // Makes subfolders such as Live/Deep on the way; folders that already exist are no error.
        // The copy that follows throws if the target file exists, so a test must use each relative
        // path once.
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(kSource + "/data/Presets/" + factory + ".preset", path);
    }

    // Runs the host on the demo source and returns the bytes of the file it wrote. The counter
    // gives each call its own name (out0.wav, out1.wav), so one test can render several times
    // without overwriting. A failed run is reported with EXPECT because ASSERT can't be used in a
    // function that returns a value.
    std::string Render(const std::vector<std::string>& extra)
    {
        const std::string output = Path("out" + std::to_string(renders++) + ".wav");
        std::vector<std::string> args = {"process", "gen:demo", output};
        args.insert(args.end(), extra.begin(), extra.end());
        const HostTests::CRun run = InProcessHost(args);
        EXPECT_EQ(run.code, 0) << run.err;
        return ReadBytes(output);
    }

    std::string userFolder;
    int renders = 0;
};
} // namespace

TEST_F(PresetsTest, APresetRendersAsItsRecipe)
{
    const std::string recipe = Render(RecipeSettings("Crunch"));
    // Two empty results would compare equal, so the size is checked before the comparisons below
    // can mean anything.
    ASSERT_GT(recipe.size(), 44u);
    // Also catches a recipe that came back empty, since that would render just like no settings at
    // all.
    EXPECT_NE(recipe, Render({}));
    EXPECT_EQ(Render({"--preset", "Crunch"}), recipe);
    EXPECT_EQ(Render({"--preset", "crunch"}), recipe);
    EXPECT_EQ(Render({"--preset", kSource + "/data/Presets/Crunch.preset"}), recipe);
    // Values given after the preset win.
    EXPECT_EQ(Render({"--preset", "Crunch", "--set", "Drive=5"}),
              [&] {
                  // The override goes after the recipe's own settings, matching its place after
                  // --preset on the other side.
                  std::vector<std::string> args = RecipeSettings("Crunch");
                  args.insert(args.end(), {"--set", "Drive=5"});
                  return Render(args);
              }());
}

TEST_F(PresetsTest, PresetsListsFactoryThenUserPresetsAsThePluginNumbersThem)
{
    HostTests::CRun run = InProcessHost({"presets"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The whole text is compared, so this needs an empty user folder. The user heading is printed
    // even with nothing under it.
    EXPECT_EQ(run.out, "Factory Presets\n"
                       "  0  Bit Crusher\n"
                       "  1  Crunch\n"
                       "  2  Default\n"
                       "  3  Fuzz Wall\n"
                       "  4  Telephone\n"
                       "  5  Warm Tape\n"
                       "User Presets\n");

    // Added first but numbered last: at each level folders come before files, so Live/Deep/Crunch
    // is 6, Live/Stage 7 and Mine 8.
    AddUserPreset("Mine.preset", "Telephone");
    AddUserPreset("Live/Stage.preset", "Fuzz Wall");
    AddUserPreset("Live/Deep/Crunch.preset", "Telephone");
    run = InProcessHost({"presets"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("User Presets\n"
                           "  Live/\n"
                           "    Deep/\n"
                           "      6  Crunch\n"
                           "    7  Stage\n"
                           "  8  Mine\n"),
              std::string::npos)
        << run.out;

    // The folder-based listing numbers them the same way.
    VandrelHost::CPluginProcessor plugin;
    const VandrelHost::CPresetListing fromPlugin = VandrelHost::ListPresets(plugin.GetPresets());
    const VandrelHost::CPresetListing fromFolders =
        VandrelHost::ListPresetFolders(kSource + "/data/Presets", userFolder);
    std::ostringstream a;
    std::ostringstream b;
    VandrelHost::PrintPresets(fromPlugin, a);
    VandrelHost::PrintPresets(fromFolders, b);
    EXPECT_EQ(a.str(), b.str());
    // Six factory presets and three user ones. Checked fatally because index 6, the first user
    // preset, is read next.
    ASSERT_EQ(fromFolders.presets.size(), 9u);
    EXPECT_TRUE(fromFolders.presets[6].user);
    EXPECT_EQ(fromFolders.presets[6].path, userFolder + "Live/Deep/Crunch.preset");
}

TEST_F(PresetsTest, NamesFindFactoryFirstThenUserThenOneMatchInAnyCase)
{
    // With the six factory presets at 0 to 5, these are numbered A/Twin 6, B/twin 7, Crunch 8 and
    // Mine 9.
    AddUserPreset("Crunch.preset", "Telephone");
    AddUserPreset("Mine.preset", "Telephone");
    AddUserPreset("A/Twin.preset", "Telephone");
    AddUserPreset("B/twin.preset", "Telephone");
    VandrelHost::CPluginProcessor plugin;
    const VandrelHost::CPresetListing listing = VandrelHost::ListPresets(plugin.GetPresets());
    // A number of -1 means the lookup must fail, and then the error must contain the text in says.
    struct Row
    {
        std::string name;
        int number;
        std::string says;
    };
    // An exact match wins, factory before user, so "Crunch" is 1 and not 8, and "twin" is 7
    // although "Twin" comes earlier. Without an exact match the case is ignored, but only a single
    // hit counts: "MINE" finds 9, while "TWIN" has two candidates and fails. Part of a name, as in
    // "Min", finds nothing.
    const Row rows[] = {
        {"Crunch", 1, ""},
        {"crunch", -1, "matches \"Crunch\", \"Crunch\""},
        {"Mine", 9, ""},
        {"MINE", 9, ""},
        {"twin", 7, ""},
        {"TWIN", -1, "matches \"Twin\", \"twin\""},
        {"Min", -1, "unknown preset \"Min\""},
        {"", -1, "unknown preset"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string error;
        const int index = VandrelHost::FindPreset(listing, row.name, error);
        // FindPreset returns a position in the listing, negative on failure, so the preset's
        // number is read through it.
        EXPECT_EQ(index < 0 ? -1 : listing.presets[static_cast<size_t>(index)].number, row.number);
        if (index < 0)
        {
            EXPECT_NE(error.find(row.says), std::string::npos) << error;
        }
    }
    // A slash or the .preset ending makes the value a file; a bare name is looked up.
    for (const std::string value : {"Crunch", "a/b", "x.preset", "Live/Crunch"})
        EXPECT_EQ(VandrelHost::IsPresetFileArgument(value), value != "Crunch") << value;
}
