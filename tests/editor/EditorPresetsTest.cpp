/*
 * Tests the presets menu and the preset commands against scripted lists and trees: bank and
 * program numbers, the program-change channel, the changed flag, the start of the file dialogs,
 * the clipboard and the export of factory presets. Some tests only fill a menu and compare its
 * text; others run a command and check what reached the presets manager, the settings, the undo
 * history or the message boxes. Within a test the clipboard, the call list and the shown boxes
 * carry over from step to step, so the order of the steps matters.
 */
#include "EditorCommandsTestSupport.h"

#include "datamodel/objects/CProductInfo.h"
#include "gui/menus/CMenu.h"

#include "ws/codes.h"

#include <filesystem>

namespace EditorTest
{

namespace
{

using EditorPresetsTest = CommandsFixture;

// The presets part of the menu, before the program-change submenu.
std::string PresetsPart(const std::string& menu)
{
    // If the submenu is missing, find() gives npos and the whole menu is returned, so the
    // comparison fails with the full text in view.
    return menu.substr(0, menu.find("|-|MIDI Program Change"));
}

// Fills a menu without showing it, so no answer has to be scripted and the recorder sees nothing.
// The text is made while the menu still exists.
std::string FilledMenu(CAudioPluginSkinGUI& editor)
{
    Morvo::GUI::CPopupMenu menu;
    editor.FillPresetsMenu(menu);
    return MenuText(menu.GetHandle());
}

// The builder fills a fresh manager for each case. The channel decides whether numbers appear at
// all: with -1 the names stand alone.
struct NumberingCase
{
    const char* name;
    int channel;
    std::function<void(TreePresets&)> build;
    std::string expected;
};

std::string Numbered130()
{
    std::string items;
    for (int i = 0; i < 130; ++i)
    {
        char label[32];
        // Program numbers run from 0 to 127, so the presets at 128 and 129 stay in the menu
        // without a number: "000/127 - P127" is followed by "P128".
        if (i < 128)
            std::snprintf(label, sizeof label, "000/%03d - P%d", i, i);
        else
            std::snprintf(label, sizeof label, "P%d", i);
        items += (i ? "|" : "") + std::string(label);
    }
    return "000 - Factory>{" + items + "}";
}

// Factory presets share bank 000 and are counted straight through all subfolders. In the user tree
// each top folder gets a bank of its own starting at 001, and the presets outside folders share
// the bank after the last folder. Folders come before loose presets.
TEST_F(EditorPresetsTest, NumbersFollowBanksAndProgramsThroughTheTrees)
{
    const NumberingCase cases[] = {
        {"Disabled", -1,
         [](TreePresets& p)
         {
             // The factory tree is wrapped in a submenu of its own, while user folders and presets
             // stand directly in the menu.
             p.factoryTree.AddItem(p.Add(p.factory, "F0"));
             p.userTree.AddFolder("A").AddItem(p.Add(p.user, "a"));
             p.userTree.AddItem(p.Add(p.user, "u"));
         },
         "Factory>{F0}|A>{a}|u"},
        {"OneFolderOf130", 0,
         [](TreePresets& p)
         {
             for (int i = 0; i < 130; ++i)
                 p.factoryTree.AddItem(p.Add(p.factory, "P" + std::to_string(i)));
         },
         Numbered130()},
        {"UserBanks", 1,
         [](TreePresets& p)
         {
             // Folders A and B take banks 001 and 002, so the loose presets u0 and u1 get bank
             // 003.
             p.userTree.AddFolder("A").AddItem(p.Add(p.user, "a"));
             Folder<int, int>& b = p.userTree.AddFolder("B");
             b.AddItem(p.Add(p.user, "b0"));
             b.AddItem(p.Add(p.user, "b1"));
             p.userTree.AddItem(p.Add(p.user, "u0"));
             // An index outside the list is neither shown nor counted.
             p.userTree.AddItem(99);
             p.userTree.AddItem(-1);
             // Gets 003/001, directly after u0 at 003/000, although two entries without a preset
             // lie between them in the tree.
             p.userTree.AddItem(p.Add(p.user, "u1"));
         },
         "001 - A>{001/000 - a}|002 - B>{002/000 - b0|002/001 - b1}|003/000 - u0|003/001 - u1"},
        {"FactorySubFolders", 16,
         [](TreePresets& p)
         {
             // The count goes on across folder borders: i0 and i1 are 0 and 1, f1 is 2 and f2, in
             // another folder, is 3.
             Folder<int, int>& f1 = p.factoryTree.AddFolder("F1");
             Folder<int, int>& inner = f1.AddFolder("In");
             inner.AddItem(p.Add(p.factory, "i0"));
             inner.AddItem(p.Add(p.factory, "i1"));
             f1.AddItem(p.Add(p.factory, "f1"));
             p.factoryTree.AddFolder("F2").AddItem(p.Add(p.factory, "f2"));
         },
         "000 - Factory>{000 - F1>{000 - In>{000/000 - i0|000/001 - i1}|000/002 - f1}|000 - F2>{000/003 - "
         "f2}}"},
        {"NoPresets", 0, [](TreePresets&) {}, "~(None)"},
        {"EmptyUserFolder", -1,
         [](TreePresets& p)
         {
             p.factoryTree.AddItem(p.Add(p.factory, "F0"));
             // A user folder without presets is still shown, holding just the disabled "(None)"
             // entry.
             p.userTree.AddFolder("Empty");
         },
         "Factory>{F0}|Empty>{~(None)}"},
        {"NamesWithMarks", -1,
         [](TreePresets& p) { p.factoryTree.AddItem(p.Add(p.factory, "Rock & Roll \xff")); },
         "Factory>{Rock & Roll \xff}"},
    };
    for (const NumberingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TreePresets tree;
        c.build(tree);
        settings.channel = c.channel;
        connections.presetsManager = &tree;
        editor->SetPlugin(&connections);
        const std::string menu = FilledMenu(*editor);
        EXPECT_EQ(PresetsPart(menu), c.expected);
        // Attaching the editor and filling the menu must together refresh the list exactly once.
        EXPECT_EQ(tree.refreshes, 1);
        // The manager lives only for this round of the loop, so the editor must let go of it
        // before it is destroyed.
        editor->SetPlugin(nullptr);
    }
}

TEST_F(EditorPresetsTest, TheProgramChangeSubmenuTicksTheChannelAndStoresTheChoice)
{
    // Without a plug-in state the menu ends with the separator after this submenu, so the rest of
    // the text can be compared as a whole.
    connections.pluginState = nullptr;
    Open();
    for (int channel : {-1, 0, 3})
    {
        // Changed without attaching again, so the menu has to read the channel each time it is
        // filled.
        settings.channel = channel;
        const std::string menu = FilledMenu(*editor);
        std::string expected = "MIDI Program Change>{";
        // Eighteen items, from -1 for "Disabled" through 0 for all channels to 16. Just the one
        // equal to the stored channel is ticked.
        for (int c = -1; c <= 16; ++c)
        {
            const std::string label = c == -1  ? "Disabled"
                                      : c == 0 ? "All Channels"
                                               : "Channel " + std::to_string(c);
            expected += (c > -1 ? "|" : "") + std::string(c == channel ? "[x] " : "") + label;
        }
        expected += "}|-";
        EXPECT_EQ(menu.substr(menu.find("MIDI Program Change")), expected) << channel;
    }

    Responder().expect_popup().choose({"MIDI Program Change", "Channel 16"});
    Run("Presets");
    EXPECT_EQ(settings.channel, 16);
    // One choice must save the settings exactly once.
    EXPECT_EQ(settings.saves, 1);
}

TEST_F(EditorPresetsTest, ThePresetCommandsFollowTheirActions)
{
    presets.currentPath = "/user/Presets/mine.preset";
    Open();
    const std::string menu = FilledMenu(*editor);
    // The program-change submenu is the last one, so the last "}|-|" marks its end, and skipping
    // those four characters leaves only the commands.
    EXPECT_EQ(menu.substr(menu.rfind("}|-|") + 4),
              "Load...|Save|Save As...|-|Copy|~Paste|-|Save As User Default|Clear User Default");

    // Added after the editor was opened; the menu is filled when it is shown and so contains it.
    presets.factoryTree.AddItem(presets.Add(presets.factory, "Crunch"));
    // Set on purpose, so that the check below can tell a cleared flag from one that was never set.
    editor->SetChangedSincePresetLoaded(true);
    Responder().expect_popup().choose({"Factory", "Crunch"});
    Run("Presets");
    EXPECT_EQ(presets.current, "Crunch");
    EXPECT_FALSE(editor->IsChangedSincePresetLoaded());
    EXPECT_EQ(history.saves, 1);

    Responder().expect_popup().choose({"Clear User Default"});
    Run("Presets");
    EXPECT_EQ(presets.calls.back(), "delete default");
}

// Which commands clear the changed flag, and that a save that failed
// leaves it set.
struct FlagCase
{
    const char* name;
    bool succeeds;
    std::function<void(CommandsFixture&)> run;
    // The flag is set before each case, so true means that the command left it set or put it back.
    bool flagAfter;
    // How many undo snapshots the command must take. Save on the known path takes none, while Save
    // As takes one even if it fails.
    int snapshots;
    // Compared with the text of the message box, not its caption, which the case scripts itself.
    // Null means that no box may appear.
    const char* errorCaption;
};

TEST_F(EditorPresetsTest, TheChangedFlagClearsOnlyWhenAPresetWasReallyLoadedOrSaved)
{
    const std::string file = "/user/Presets/chosen.preset";
    const FlagCase cases[] = {
        {"Next", true, [](CommandsFixture& f) { f.Run("Next Preset"); }, false, 1, nullptr},
        {"Previous", true, [](CommandsFixture& f) { f.Run("Previous Preset"); }, false, 1, nullptr},
        {"Load", true,
         [&](CommandsFixture& f)
         {
             f.Responder().expect_file_open().answer(file);
             f.Run("Load...");
         },
         false, 1, nullptr},
        {"LoadFails", false,
         [&](CommandsFixture& f)
         {
             f.Responder().expect_file_open().answer(file);
             f.Responder().expect_message_box().caption("Load Preset Error").answer(ws::answer::ok);
             f.Run("Load...");
         },
         true, 1, "Could not load preset file. Invalid preset file."},
        {"SaveAs", true,
         [&](CommandsFixture& f)
         {
             f.Responder().expect_file_save().answer(file);
             f.Run("Save As...");
         },
         false, 1, nullptr},
        {"SaveAsFails", false,
         [&](CommandsFixture& f)
         {
             f.Responder().expect_file_save().answer(file);
             f.Responder().expect_message_box().caption("Save Preset Error").answer(ws::answer::ok);
             f.Run("Save As...");
         },
         true, 1, "Could not save preset file."},
        {"Save", true, [](CommandsFixture& f) { f.Run("Save"); }, false, 0, nullptr},
        {"SaveFails", false,
         [](CommandsFixture& f)
         {
             f.Responder().expect_message_box().caption("Save Preset Error").answer(ws::answer::ok);
             f.Run("Save");
         },
         true, 0, "Could not save preset file."},
        {"UserDefault", true, [](CommandsFixture& f) { f.Run("Save As User Default"); }, false, 1, nullptr},
        {"UserDefaultFails", false, [](CommandsFixture& f) { f.Run("Save As User Default"); }, true, 1,
         nullptr},
        {"Paste", true,
         [](CommandsFixture& f)
         {
             // Copy and Paste together take one snapshot, and the flag stays set, because pasting
             // neither loads nor saves a preset file.
             f.Run("Copy");
             f.Run("Paste");
         },
         true, 1, nullptr},
    };
    // Gives Save a file to write to; no file dialog is scripted for that command.
    presets.currentPath = "/user/Presets/mine.preset";
    Open();
    for (const FlagCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        presets.loadResult = c.succeeds;
        presets.saveResult = c.succeeds;
        std::vector<bool> flagWhileSaving;
        // The hook refers to a list that lives for one round only, so it has to be replaced in
        // every round.
        presets.onSave = [&](const char*)
        {
            flagWhileSaving.push_back(editor->IsChangedSincePresetLoaded());
        };
        // Shown boxes add up over the cases, so each case compares against the number before it
        // started.
        const size_t boxes = Responder().message_boxes().size();
        editor->SetChangedSincePresetLoaded(true);
        history.saves = 0;
        c.run(*this);
        // Taken with the hook's record, a failed save is expected to clear the flag for the write
        // and set it again afterwards: false during the save, true here.
        EXPECT_EQ(editor->IsChangedSincePresetLoaded(), c.flagAfter);
        EXPECT_EQ(history.saves, c.snapshots);
        // The saved state says "unmodified" whether or not the save worked.
        for (bool flag : flagWhileSaving)
            EXPECT_FALSE(flag);
        const auto shown = Responder().message_boxes();
        // An assertion rather than an expectation, because back() below needs at least one box.
        ASSERT_EQ(shown.size(), boxes + (c.errorCaption ? 1 : 0));
        if (c.errorCaption)
        {
            EXPECT_EQ(shown.back().text, c.errorCaption);
        }
    }
}

TEST_F(EditorPresetsTest, TheFileDialogsStartOnTheSaveablePathElseInTheUserFolder)
{
    Open();
    presets.current = "Lead";
    // Changing the fields alone tells the editor nothing; the event announces the change, and time
    // is advanced before the commands run.
    presets.changed.Notify();
    session.advance(60);
    // Both answers are queued in the order in which the two commands ask for them.
    Responder().expect_file_open().cancel();
    Responder().expect_file_save().cancel();
    Run("Load...");
    Run("Save As...");
    presets.currentPath = "/user/Presets/mine.preset";
    presets.changed.Notify();
    session.advance(60);
    Responder().expect_file_open().cancel();
    Responder().expect_file_save().cancel();
    Run("Load...");
    Run("Save As...");

    const auto requests = Responder().file_requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].record.title, "Load Preset");
    // Without a current file both dialogs start in the user folder, Load with a general name and
    // Save As with the name of the current preset.
    EXPECT_EQ(requests[0].initial_file, "/user/Presets/Preset File");
    EXPECT_EQ(requests[1].record.title, "Save Preset As");
    EXPECT_EQ(requests[1].initial_file, "/user/Presets/Lead");
    EXPECT_EQ(requests[1].record.default_ext, "preset");
    // The filter contains null characters, so the length 34 is given: 24 characters and a null,
    // then 8 and a null. Built from the literal alone, the string would end at the first null.
    EXPECT_EQ(requests[1].record.filter.substr(0, 34),
              std::string("Presets Files (*.preset)\0*.preset\0", 34));
    EXPECT_EQ(requests[2].initial_file, "/user/Presets/mine.preset");
    EXPECT_EQ(requests[3].initial_file, "/user/Presets/mine.preset");
    // All four dialogs were cancelled, so no load or save may have reached the manager.
    EXPECT_EQ(presets.calls.size(), 0u);
}

TEST_F(EditorPresetsTest, OnlyThisPluginsPresetIsPasted)
{
    Morvo::DataModel::Objects::CProductInfo product("Maker", "Vandrel", "1.0", "", "");
    // Differs from the first product in the name alone, so it is the name that keeps the copy from
    // being offered.
    Morvo::DataModel::Objects::CProductInfo other("Maker", "Other", "1.0", "", "");
    connections.productInfo = &product;
    Open();
    // The pointer is kept and asked again after each attach, so the editor must keep the same
    // action object.
    Morvo::DataModel::IConstAction* paste = editor->FindAction("Paste");
    EXPECT_FALSE(paste->IsEnabled());
    Responder().expect_message_box().caption("Paste Preset Error").answer(ws::answer::ok);
    // Run() executes the action although it is disabled, which brings up the error for a clipboard
    // without a preset.
    Run("Paste");
    EXPECT_EQ(Responder().message_boxes().back().text, "Could not paste preset from clipboard.");

    state.WriteInt("drive", 7);
    Run("Copy");
    EXPECT_TRUE(paste->IsEnabled());
    // Overwrites the copied value, so reading 7 after the paste proves that it came from the
    // clipboard and not from the untouched state.
    state.WriteInt("drive", 2);
    Run("Paste");
    int drive = 0;
    EXPECT_TRUE(state.ReadInt("drive", drive));
    EXPECT_EQ(drive, 7);

    // A clipboard another program keeps open takes no copy.
    ws::clipboard::test::hold_open_elsewhere(true);
    Responder().expect_message_box().caption("Copy Preset Error").answer(ws::answer::ok);
    Run("Copy");
    // Released at once, so that only this one copy fails.
    ws::clipboard::test::hold_open_elsewhere(false);
    EXPECT_EQ(Responder().message_boxes().back().text, "Failed to copy preset to clipboard.");

    // Another plug-in's copy is not offered.
    connections.productInfo = &other;
    editor->SetPlugin(&connections);
    EXPECT_FALSE(paste->IsEnabled());
    // With the first product back, Paste is offered again, so the failed copy must not have
    // removed the earlier one.
    connections.productInfo = &product;
    editor->SetPlugin(&connections);
    EXPECT_TRUE(paste->IsEnabled());
    // With no plug-in state there is nothing to paste into, even though the clipboard still fits.
    connections.pluginState = nullptr;
    editor->SetPlugin(&connections);
    EXPECT_FALSE(paste->IsEnabled());
}

TEST_F(EditorPresetsTest, ExportedFactoryPresetsStayInsideTheFactoryFolder)
{
    TestSupport::TempFolder user("morvo-presets");
    paths.userPresets = user.path + "/";
    // Slashes, backslashes and a leading dot become underscores, so a preset name cannot lead to
    // another folder: "../../escape" turns into "_._.._escape" and "a/b\c" into "a_b_c".
    for (const char* name : {"Clean", "../../escape", "a/b\\c", ".hidden"})
        presets.factoryTree.AddItem(presets.Add(presets.factory, name));
    // Writes a real file. An ofstream does not create folders, so the editor must have made the
    // Factory folder before it saves.
    presets.onSave = [](const char* path)
    {
        std::ofstream(path) << "preset";
    };
    Open();
    editor->ExportFactoryPresets();
    // Checked before the pump, so the call itself must apply the first preset; the total of four
    // is checked only after the posted work has run.
    EXPECT_EQ(presets.calls.front(), "apply Clean");
    session.pump();
    EXPECT_EQ(editor->GetFactoryExportCounter(), 4);

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user.path))
        if (entry.is_regular_file())
            written.push_back(std::filesystem::relative(entry.path(), user.path).string());
    // Directory iteration has no fixed order, so the names are sorted. Comparing the whole list
    // also catches a file that is missing, extra or in another subfolder.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"Factory/Clean.preset", "Factory/_._.._escape.preset",
                                                 "Factory/_hidden.preset", "Factory/a_b_c.preset"}));
}

TEST_F(EditorPresetsTest, ExportWithoutFactoryPresetsDoesNothing)
{
    TestSupport::TempFolder user("morvo-presets");
    paths.userPresets = user.path + "/";
    Open();
    editor->ExportFactoryPresets();
    session.pump();
    // With no factory presets not even the target folder may be created, and the manager must not
    // be asked to apply or save anything.
    EXPECT_FALSE(std::filesystem::exists(user.path + "/Factory"));
    EXPECT_TRUE(presets.calls.empty());
}

} // namespace

} // namespace EditorTest
