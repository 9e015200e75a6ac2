/*
 * Exercises the preset side of a plug-in object: scanning folders, choosing by bank and program,
 * the default preset, files that fail to load, an effect's built-in programs, and reading names
 * while another thread saves. Most tests change the host inputs, save, load or select something,
 * and then compare the inputs with the name and path of the current preset. Host input 0 comes
 * before the effect's own parameters, so effect parameter i is input i + 1.
 */
#include "object/PluginObjectFixtures.h"

#include "dsp/descriptions/CLegacyPreset.h"
#include "dsp/descriptions/CLegacyPresets.h"
#include "dsp/properties/CParamsValues.h"
#include "math/random/CRandomGenerator.h"
#include "plugin/presets/CAudioPluginLegacyPresets.h"
#include "plugin/presets/ScanPresets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Morvo;
using Audio::Plugin::PresetFiles;
using Audio::Plugin::PresetsFolder;
using PluginTests::CFakeEffect;
using PluginTests::CPluginFixture;

namespace
{
// Missing parent folders are created and an existing file is overwritten. The stream is a
// temporary, so the file is closed and complete when this returns.
void Touch(const std::string& path, const std::string& text = "<Preset/>")
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// A preset file whose state names it after its file.
void NamedPreset(const std::string& path)
{
    Touch(path, "<Preset version=\"4\" progName=\"" + std::filesystem::path(path).stem().string() + "\"/>");
}

std::vector<std::string> Names(const PresetFiles& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.Get(i).GetName());
    return names;
}

// An effect with built-in programs.
class CProgramsEffect : public CFakeEffect
{
public:
    // The vector returned by Programs() is a temporary, so the pointer from data() is good only
    // while m_programs is being built.
    CProgramsEffect() : CFakeEffect(false), m_programs(2, Programs().data())
    {
        // The count is raised first so that item 2 exists. Its range of -1 to 1 differs from 0 to
        // 1, which lets the test see that random values follow each parameter's own range.
        m_paramsInfo.SetCount(3);
        m_paramsInfo.GetItem(2).Copy(DataModel::Objects::CParamInfo(2, -1.0, 1.0, 0.5, "Third"));
    }
    static std::vector<Audio::DSP::CLegacyPreset> Programs()
    {
        // The first constructor argument decides how the numbers are used. With 0 they are the
        // values to set; with 1 they are flags, where 1.0 randomises a parameter and 0.0 leaves it
        // alone. "Values" has only two numbers for three parameters on purpose.
        const double values[] = {0.2, 0.7};
        const double random[] = {1.0, 0.0, 1.0};
        return {Audio::DSP::CLegacyPreset(0, Audio::DSP::CParamsValues(2, values), "Values", ""),
                Audio::DSP::CLegacyPreset(1, Audio::DSP::CParamsValues(3, random), "Random", "")};
    }
    const Audio::DSP::ILegacyPresets& GetLegacyPresets() const override { return m_programs; }

private:
    Audio::DSP::CLegacyPresets m_programs;
};
} // namespace

TEST(ScanPresetsTest, ListsFoldersThenFilesInNameOrderOnce)
{
    const std::string root = PluginTests::NewTestFolder("scan");
    // Six of these names are listed. notes.txt and x.PRESET are left out, so the extension is
    // matched with its case.
    for (const char* name : {"c.preset", "A.preset", "b.preset", "x.PRESET", "notes.txt", "B/two.preset",
                             "A/one.preset", "A/Default.preset"})
        Touch(root + "/" + name);
    // A link back to the top: the loop ends, every preset is listed once.
    ASSERT_EQ(symlink(root.c_str(), (root + "/A/loop").c_str()), 0);
    PresetsFolder tree("User Presets");
    PresetFiles list;
    std::vector<int> starts;
    // Numbering begins at the 5 passed in. Folder A starts at 5 with two presets, B at 7 with one,
    // and the top folder's own files at 8, which gives starts of 5, 7 and 8.
    EXPECT_EQ(Audio::Plugin::ScanPresets(root.c_str(), tree, list, nullptr, 5, &starts), 6);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Default", "one", "two", "A", "b", "c"}));
    EXPECT_EQ(starts, (std::vector<int>{5, 7, 8}));
    ASSERT_EQ(tree.GetFolders().GetCount(), 2);
    EXPECT_STREQ(tree.GetFolders().Get(0).GetName(), "A");
    // The link inside A is not kept as a folder, so the tree has no empty branch for it.
    EXPECT_EQ(tree.GetFolders().Get(0).GetFolders().GetCount(), 0);
    EXPECT_EQ(tree.GetItems().GetCount(), 3);
    // Item 3 is the first loose file, numbered 5 + 3 = 8.
    EXPECT_EQ(list.GetItem(3).GetNumber(), 8);
    EXPECT_EQ(Audio::Plugin::ScanPresets("", tree, list, nullptr, 0, nullptr), 0);
}

TEST(CAudioPluginPresetsTest, BanksSelectFactoryAndUserGroups)
{
    CPluginFixture f(new CFakeEffect(false), "banks", nullptr, {},
                     [](PluginTests::CTestConfig& settings)
                     {
                         const std::string factory = settings.config.GetFilePaths().GetFactoryPresetsPath();
                         for (const char* name : {"Alpha.preset", "Beta.preset"})
                             NamedPreset(factory + name);
                     });
    const std::string user = f.settings.config.GetFilePaths().GetUserPresetsPath();
    for (const char* name : {"A/a1.preset", "A/a2.preset", "B/b1.preset", "loose1.preset", "loose2.preset"})
        NamedPreset(user + name);
    // The user files were written after the plug-in object was built, so it has to scan again to
    // list them.
    f.plugin.RefreshPresets();
    ASSERT_EQ(f.plugin.GetPresets().GetCount(), 2);
    ASSERT_EQ(f.plugin.GetUserPresets().GetCount(), 5);
    struct Row
    {
        int bank;
        int program;
        int index;
        const char* name;
    };
    // Bank 0 holds the factory presets (indexes 0 and 1), bank 1 folder A (2 and 3), bank 2 folder
    // B (4) and bank 3 the loose files (5 and 6). Bank 1, program 1 is therefore 2 + 1 = 3. The
    // last two rows ask for a program past the bank's end and for a negative bank, and keep the
    // selection of the row before.
    const Row rows[] = {{0, 1, 1, "Beta"},   {1, 1, 3, "a2"},     {2, 0, 4, "b1"},
                        {3, 0, 5, "loose1"}, {0, 2, 5, "loose1"}, {-1, 0, 5, "loose1"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.bank) + "/" + std::to_string(row.program));
        f.plugin.SelectProgram(row.bank, row.program);
        EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), row.index);
        EXPECT_EQ(PluginTests::PresetName(f.plugin), row.name);
    }
    // The refused selections leave the current bank alone as well.
    EXPECT_EQ(f.plugin.GetCurrentBank(), 3);
}

TEST(CAudioPluginPresetsTest, DefaultPresetSavesLoadsAndNeedsAUserFolder)
{
    CPluginFixture f(new CFakeEffect(false), "default-preset");
    f.inputs.GetItem(1).SetValue(0.125);
    ASSERT_TRUE(f.plugin.SaveAsDefault());
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "Default");
    ASSERT_NE(f.plugin.GetDefaultPreset(), nullptr);
    // Moved away from the saved 0.125, so that only a real load can bring it back.
    f.inputs.GetItem(1).SetValue(0.9);
    EXPECT_TRUE(f.plugin.LoadDefault());
    EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.125);
    f.plugin.DeleteDefault();
    EXPECT_EQ(f.plugin.GetDefaultPreset(), nullptr);

    // Without a user folder nothing lands in the working folder.
    const std::string root = PluginTests::NewTestFolder("no-user-folder");
    Audio::Plugin::TAudioPluginConfig<Audio::Plugin::CAudioPluginDllFilePaths> config(
        (root + "/lib/Vandrel.so").c_str(), (root + "/config").c_str(), "");
    Audio::Plugin::CAudioPluginDescriptor descriptor;
    descriptor.effect = new CFakeEffect(false);
    Audio::Plugin::CAudioPluginInternalsBase plugin(descriptor, &config);
    const std::string here = std::filesystem::current_path().string() + "/Default.preset";
    // A file with the default preset's name is put in the working folder, where a path built
    // without a user folder would point. DeleteDefault must leave it there.
    Touch(here);
    EXPECT_FALSE(plugin.SaveAsDefault());
    plugin.DeleteDefault();
    EXPECT_TRUE(std::filesystem::exists(here));
    std::filesystem::remove(here);
}

TEST(CAudioPluginPresetsTest, AnEmptyStateLoadsAsDefaults)
{
    Audio::Plugin::CAudioPluginOptions options;
    options.saveState = false;
    CPluginFixture f(new CFakeEffect(false), "no-save-state", nullptr, options);
    const std::string path = f.settings.root + "/Empty.preset";
    f.inputs.GetItem(1).SetValue(0.75);
    ASSERT_TRUE(f.plugin.SavePreset(path.c_str()));
    ASSERT_TRUE(f.plugin.LoadPreset(path.c_str()));
    // With saveState off the file holds no parameter values, so 0.75 is not restored and the input
    // gets its default of 0.5. The name becomes "Default" too, while the path still follows the
    // file.
    EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.5);
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "Default");
    EXPECT_EQ(PluginTests::PresetPath(f.plugin), path);
}

TEST(CAudioPluginPresetsTest, BrokenFilesChangeNothing)
{
    CPluginFixture f(new CFakeEffect(false), "broken-presets");
    const std::string good = f.settings.root + "/Good.preset";
    f.inputs.GetItem(1).SetValue(0.3);
    ASSERT_TRUE(f.plugin.SavePreset(good.c_str()));
    // Changed after the save, so a failed load that reset the inputs or went back to the 0.3 in
    // Good.preset would be noticed.
    f.inputs.GetItem(1).SetValue(0.6);
    // Three ways to fail: text that is not XML, an empty file, and a declaration with no root
    // element.
    for (const char* text : {"garbage <<", "", "<?xml version=\"1.0\"?>"})
    {
        SCOPED_TRACE(text);
        const std::string path = f.settings.root + "/Broken.preset";
        Touch(path, text);
        EXPECT_FALSE(f.plugin.LoadPreset(path.c_str()));
        EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.6);
        EXPECT_EQ(PluginTests::PresetName(f.plugin), "Good");
        EXPECT_EQ(PluginTests::PresetPath(f.plugin), good);
    }
    EXPECT_FALSE(f.plugin.LoadPreset((f.settings.root + "/Missing.preset").c_str()));
}

TEST(CAudioPluginPresetsTest, BuiltInProgramsSetValuesOrRandomise)
{
    CPluginFixture f(new CProgramsEffect(), "legacy");
    ASSERT_EQ(f.plugin.GetPresets().GetCount(), 2);
    EXPECT_STREQ(f.plugin.GetPresets().Get(0).GetName(), "Values");
    f.inputs.GetItem(0).SetValue(1.0);
    f.inputs.GetItem(3).SetValue(0.9);
    f.plugin.GetPresets().Get(0).Apply();
    EXPECT_EQ(f.inputs.GetItem(0).GetValue(), 0.0);
    EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.2);
    EXPECT_EQ(f.inputs.GetItem(2).GetValue(), 0.7);
    // The program has no number for the third parameter, so it is set to 0.0, neither keeping 0.9
    // nor taking its default of 0.5.
    EXPECT_EQ(f.inputs.GetItem(3).GetValue(), 0.0);
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "Values");

    // Passing in a seeded generator makes the random result repeatable. The cast to a reference
    // throws if the preset is not a built-in program.
    auto randomise = [&](uint32_t seed)
    {
        Math::CRandomGenerator random;
        random.Seed(seed);
        auto& preset = dynamic_cast<Audio::Plugin::CAudioPluginLegacyPreset&>(f.plugin.GetPresets().Get(1));
        preset.Apply(random);
        return std::vector<double>{f.inputs.GetItem(1).GetValue(), f.inputs.GetItem(2).GetValue(),
                                   f.inputs.GetItem(3).GetValue()};
    };
    const std::vector<double> first = randomise(7);
    // The flag for this parameter is 0.0, so it still has the 0.7 set by the "Values" program
    // above.
    EXPECT_EQ(first[1], 0.7);
    EXPECT_GE(first[0], 0.0);
    EXPECT_LE(first[0], 1.0);
    EXPECT_GE(first[2], -1.0);
    EXPECT_LE(first[2], 1.0);
    // The same seed gives the same numbers again, even though the inputs were changed in between
    // by the first run.
    EXPECT_EQ(randomise(7), first);
    EXPECT_NE(randomise(8), first);

    // A program index outside the programs is nothing.
    Audio::Plugin::CAudioPluginLegacyPreset outside;
    outside.Set(&f.plugin, -1);
    EXPECT_STREQ(outside.GetName(), "");
    outside.Apply();
    // Index 2 is one past the last of the two programs. Applying it does nothing, so the current
    // name is still "Random".
    outside.Set(&f.plugin, 2);
    outside.Apply();
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "Random");

    f.inputs.GetItem(1).SetValue(0.4);
    f.plugin.SelectProgram(0, -1);
    f.plugin.SelectProgram(0, 2);
    // Programs -1 and 2 are both out of range and leave 0.4 in place; program 0 then sets 0.2,
    // which shows that selecting works here.
    EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.4);
    f.plugin.SelectProgram(0, 0);
    EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.2);
}

TEST(CAudioPluginPresetsTest, NamesReadWhileSavingElsewhere)
{
    CPluginFixture f(new CFakeEffect(false), "names-threads");
    const std::string folder = f.settings.root;
    // Saving renames the current preset, so this thread keeps changing the name and path that the
    // loop below reads.
    std::thread saver(
        [&]
        {
            for (int i = 0; i < 20; ++i)
                f.plugin.SavePreset((folder + "/P" + std::to_string(i) + ".preset").c_str());
        });
    for (int i = 0; i < 2000; ++i)
    {
        const std::string name = PluginTests::PresetName(f.plugin);
        // A read may see the starting name or one given by a save, but nothing else.
        ASSERT_TRUE(name == "Default Settings" || name[0] == 'P') << name;
        PluginTests::PresetPath(f.plugin);
    }
    saver.join();
    // Checked after the join, when the last of the 20 saves, numbered from 0, has surely finished.
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "P19");
}
