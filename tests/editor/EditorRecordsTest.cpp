/*
 * Checks the small record types the editor relies on: MIDI setting lists, a value with a change
 * event, the skin folder tree, the parameter view, the connections record, argument commands and
 * the editor factory. Most tests build a source with distinct numbers or names, copy or grow it,
 * and then read single elements to see which side a value came from. Tests that register listeners
 * or hand over raw pointers also check when these are called or released.
 */
#include "EditorTestSupport.h"

#include "editor/EditorRecords.h"

#include "core/containers/TDynamicCollection.h"
#include "core/events/TValue.h"
#include "datamodel/objects/CCaptureParam.h"
#include "plugin/midi/CopyMIDICCSettings.h"
#include "plugin/object/PluginEditorFactory.h"
#include "plugin/object/ProductPluginHooks.h"
#include "plugin/presets/IPreset.h"

namespace EditorTest
{

namespace
{

using Morvo::Audio::Plugin::CMIDICCSettingList;
using Morvo::Audio::Plugin::CSkinFolder;
using Morvo::Audio::Plugin::SkinFile;

// Entry i gets first + i as both channel and number, so NumberedSettings(12, 100) holds 100 to 111
// and a value tells both its list and its index. SetCount comes first because the loop writes into
// existing entries.
CMIDICCSettingList NumberedSettings(int count, int first)
{
    CMIDICCSettingList list;
    list.SetCount(count);
    for (int i = 0; i < count; ++i)
    {
        list.GetItem(i).SetChannel(first + i);
        list.GetItem(i).SetNumber(first + i);
    }
    return list;
}

TEST(EditorRecordsTest, MIDISettingsCopyOverTheCommonIndexesOnly)
{
    const CMIDICCSettingList twelve = NumberedSettings(12, 100);
    CMIDICCSettingList eight = NumberedSettings(8, 1);
    // The source comes first here. Eight indexes are common to both lists, so the target keeps its
    // count of 8 and its last entry becomes 100 + 7 = 107.
    Morvo::Audio::Plugin::CopyMIDICCSettings(twelve, eight);
    ASSERT_EQ(eight.GetCount(), 8);
    EXPECT_EQ(eight.GetItem(7).GetChannel(), 107);

    // Now the target is the longer list: indexes 0 to 7 are overwritten, while index 8 keeps 1 + 8
    // = 9 and index 11 keeps 12.
    CMIDICCSettingList longer = NumberedSettings(12, 1);
    Morvo::Audio::Plugin::CopyMIDICCSettings(NumberedSettings(8, 100), longer);
    EXPECT_EQ(longer.GetItem(7).GetNumber(), 107);
    EXPECT_EQ(longer.GetItem(8).GetNumber(), 9);
    EXPECT_EQ(longer.GetItem(11).GetNumber(), 12);

    CMIDICCSettingList copy = NumberedSettings(3, 0);
    // Here the target comes first, the reverse of CopyMIDICCSettings, and it takes the source's
    // count as well, growing from 3 to 12.
    Morvo::Audio::Plugin::AssignMIDICCSettings(copy, twelve);
    ASSERT_EQ(copy.GetCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(copy.GetItem(i).GetChannel(), 100 + i);
}

TEST(EditorRecordsTest, ABoolValueSetToItselfFiresNothing)
{
    Morvo::Core::TValue<bool, Morvo::Core::CEventProvider> value(true);
    int changes = 0;
    EditorTestCommand count([&] { ++changes; });
    value.GetValueChangedEvent()->AddListener(count);
    value.SetValue(true);
    EXPECT_EQ(changes, 0);
    value.SetValue(false);
    EXPECT_EQ(changes, 1);
    // The listener was registered by reference and is declared after the value, so it is destroyed
    // first; removing it keeps the event from holding a dead listener.
    value.GetValueChangedEvent()->RemoveListener(&count);
}

TEST(EditorRecordsTest, SkinFilesAppendedOneAtATimeSurviveGrowth)
{
    // Forty appends to both the item and the subfolder collections make them grow repeatedly while
    // they hold records with text of their own.
    CSkinFolder root("Skins");
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = "skin" + std::to_string(i);
        // The name and the joined path are temporaries of this pass, so the later comparisons hold
        // only if the record keeps its own copy of the text.
        root.AddItem(SkinFile{name.c_str(), ("/skins/" + name + ".xml").c_str()});
        // The returned folder reference is used at once and not kept, since the next append may
        // grow the collection.
        root.AddFolder(name.c_str()).AddItem(SkinFile{"inner", "/inner.xml"});
    }
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = "skin" + std::to_string(i);
        EXPECT_STREQ(root.GetItemCollection().GetItem(i).name.GetString(), name.c_str());
        EXPECT_STREQ(root.GetSubFolders().GetItem(i).GetName(), name.c_str());
        EXPECT_EQ(root.GetSubFolders().GetItem(i).GetItems().GetCount(), 1);
    }

    CSkinFolder copy;
    copy = root;
    // Renaming in the source after the assignment shows that the copy is deep: its folder 3 is
    // still "skin3", and nested items came along too.
    root.GetSubFolders().GetItem(3).SetName("changed");
    EXPECT_STREQ(copy.GetSubFolders().GetItem(3).GetName(), "skin3");
    EXPECT_STREQ(copy.GetSubFolders().GetItem(39).GetItemCollection().GetItem(0).path.GetString(),
                 "/inner.xml");

    CSkinFolder empty("Empty");
    CSkinFolder emptyCopy;
    emptyCopy = empty;
    EXPECT_STREQ(emptyCopy.GetName(), "Empty");
    EXPECT_EQ(emptyCopy.GetFolders().GetCount(), 0);
    EXPECT_EQ(emptyCopy.GetItems().GetCount(), 0);
}

// Parameters held by pointer, so that growing keeps their addresses.
class GrowingParams : public Morvo::Containers::IVector<Morvo::DataModel::ICaptureParam>
{
public:
    int GetCount() const override { return static_cast<int>(m_params.size()); }
    const Morvo::DataModel::ICaptureParam& Get(int index) const override { return *m_params[index]; }
    Morvo::DataModel::ICaptureParam& Get(int index) override { return *m_params[index]; }
    // Growth moves the unique_ptrs and not the parameters they point to, so references handed out
    // by Get stay valid.
    void Add() { m_params.push_back(std::make_unique<Morvo::DataModel::Objects::CCaptureParam>()); }

private:
    std::vector<std::unique_ptr<Morvo::DataModel::Objects::CCaptureParam>> m_params;
};

TEST(EditorRecordsTest, TheParameterViewFollowsTheSourceCount)
{
    GrowingParams params;
    params.Add();
    params.Add();
    // Built with 0 and -1, the view takes its count from the source when asked, so it goes from 2
    // to 3 after the third Add without being rebuilt.
    const Morvo::Audio::Plugin::CInputParamsView view(&params, 0, -1);
    EXPECT_EQ(view.GetCount(), 2);
    // Comparing addresses shows that the view hands out the source's own object and not a copy.
    // The cast brings both sides to the same interface type.
    EXPECT_EQ(&view.Get(0), static_cast<const Morvo::DataModel::IConstCaptureParam*>(&params.Get(0)));
    params.Add();
    EXPECT_EQ(view.GetCount(), 3);
}

TEST(CGUIConnectionsTest, AssignCopiesEveryGetterAndNullResets)
{
    CountingHistory history;
    ScriptedPresets presets;
    CGUIConnections source;
    source.historyManager = &history;
    source.presetsManager = &presets;
    // Both options differ from the defaults true and 128, so a copied value can't be mistaken for
    // an untouched one.
    source.options.saveState = false;
    source.options.undoHistorySize = 7;

    CGUIConnections copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.GetHistoryManager(), &history);
    EXPECT_EQ(copy.GetPresetsManager(), &presets);
    EXPECT_FALSE(copy.GetOptions().saveState);
    EXPECT_EQ(copy.GetOptions().undoHistorySize, 7);

    copy.Assign(nullptr);
    EXPECT_EQ(copy.GetHistoryManager(), nullptr);
    EXPECT_EQ(copy.GetPresetsManager(), nullptr);
    EXPECT_TRUE(copy.GetOptions().saveState);
    EXPECT_EQ(copy.GetOptions().undoHistorySize, 128);
}

// Counts its own releases.
class CountedPreset : public Morvo::Audio::Plugin::IPreset
{
public:
    // The counter is held by reference and written in the destructor, so it must outlive the
    // preset.
    explicit CountedPreset(int& released) : m_released(released) {}
    ~CountedPreset() override { ++m_released; }
    const char* GetName() const override { return "counted"; }
    void Apply() override { ++applied; }
    int applied = 0;

private:
    int& m_released;
};

TEST(EditorArgumentCommandsTest, OwnedValuesGoWithTheCommand)
{
    using Editor = CAudioPluginSkinGUI;
    using PresetCommand =
        Morvo::Core::TArgCommandWrapper<Morvo::Core::TArgCommand<Editor, Morvo::Audio::Plugin::IPreset*>>;
    using TextCommand = Morvo::Core::TArgCommandWrapper<Morvo::Core::TArgCommand<Editor, const char*>>;
    using IntCommand = Morvo::Core::TArgCommandWrapper<Morvo::Core::TArgCommand<Editor, int>>;
    using StateCommand =
        Morvo::Core::TArgCommandWrapper<Morvo::Core::TArgCommand<Editor, Editor::CTempState*>>;
    ws::test::Session session;
    Editor editor;
    int released = 0;
    // The raw pointer stays usable for reading the count of calls while the owning command lives,
    // that is, within the block below.
    auto* preset = new CountedPreset(released);
    {
        // The final true hands the preset to the command, whose destruction deletes it.
        PresetCommand select(&editor, &Editor::SelectPreset, preset, true);
        select.Execute();
        EXPECT_EQ(preset->applied, 1);
        // Closed: the path is taken, nothing loads.
        TextCommand skin(&editor, &Editor::LoadPresetSkin, NewText("/nowhere.xml"), true);
        // An int is held by value, so no ownership flag is passed.
        IntCommand channel(&editor, &Editor::SetProgramChangeChannel, 3);
        // This command is never executed: its state must be released by the command's destruction
        // alone.
        StateCommand state(&editor, &Editor::ApplyTempState, new Editor::CTempState(), true);
        channel.Execute();
    }
    // Exactly 1: running the command did not release the preset, and leaving the block released it
    // once.
    EXPECT_EQ(released, 1);
}

TEST(EditorRegistrationTest, TheHooksAnswerASkinEditor)
{
    ws::test::Session session;
    ASSERT_NE(Morvo::Audio::Plugin::GetPluginEditorFactory(), nullptr);
    // The unique_ptr takes over the created editor and deletes it through the interface, while the
    // session is still alive.
    const std::unique_ptr<Morvo::Audio::Plugin::IPluginGUI> editor(
        PluginsFilters::VandrelHooks::CreateEditor());
    EXPECT_NE(dynamic_cast<CAudioPluginSkinGUI*>(editor.get()), nullptr);
}

} // namespace

} // namespace EditorTest
