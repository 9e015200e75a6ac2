/*
 * Tests which skins a folder scan finds, what the main menu offers for a given set of connections,
 * and what the skin, web, manual, legal and about commands do. A test sets the fake paths and
 * connections, queues the answers the responder will give, then executes the skin's right-click
 * action or an action by label. Afterwards it compares the recorded menu text, the spawned
 * commands or the message boxes. Menus are mostly compared as whole texts, so a changed label,
 * order, tick or separator shows up here.
 */
#include "EditorCommandsTestSupport.h"

#include "datamodel/objects/CProductInfo.h"
#include "gui/menus/CMenu.h"

#include "ws/codes.h"

#include <filesystem>
#include <set>

namespace EditorTest
{

namespace
{

using EditorMainMenuTest = CommandsFixture;
using Morvo::Audio::Plugin::CSkinFolder;
using Morvo::Audio::Plugin::SkinFile;

// A scanned tree as sorted lines: "name -> path below base" for a skin,
// "Name/" then its skins indented for a folder (the system's order of
// entries is not fixed).
std::set<std::string> Describe(const CSkinFolder& folder, const std::string& base)
{
    // A set sorts the lines but also merges equal ones, so the tests check the number returned by
    // the scan as well.
    std::set<std::string> lines;
    for (int i = 0; i < folder.GetSubFolders().GetCount(); ++i)
    {
        const CSkinFolder& sub = folder.GetSubFolders().GetItem(i);
        std::string line = std::string(sub.GetName()) + "/";
        // The lines of a subfolder are joined to its own line with spaces, giving for example
        // "Two/ X -> Two/x.xml Y -> Two/y.xml".
        for (const std::string& inner : Describe(sub, base))
            line += " " + inner;
        lines.insert(line);
    }
    for (int i = 0; i < folder.GetItemCollection().GetCount(); ++i)
    {
        const SkinFile& file = folder.GetItemCollection().GetItem(i);
        // lexically_relative works on the text of the path and does not resolve links, so a skin
        // reached through a linked folder is still described under the link's name.
        lines.insert(std::string(file.name.GetString()) + " -> " +
                     std::filesystem::path(file.path.GetString()).lexically_relative(base).string());
    }
    return lines;
}

// The same scan is run on a factory folder without its subfolders and on a user folder with them.
// The returned number counts skins, not menu entries.
TEST_F(EditorMainMenuTest, SkinFoldersAreScannedIntoItemsAndSubmenus)
{
    namespace fs = std::filesystem;
    TestSupport::TempFolder factory("morvo-skins");
    TestSupport::TempFolder user("morvo-skins");
    // Only the lower-case ending .xml counts: of these three, dark.xml is found, while Light.XML
    // and notes.txt are passed over.
    factory.Write("dark.xml", "");
    factory.Write("Light.XML", "");
    factory.Write("notes.txt", "");
    fs::create_directory(factory.path + "/sub");
    factory.Write("sub/inner.xml", "");
    // One folder for each outcome: a folder with a single skin becomes an item with the folder's
    // name, one with several becomes a submenu, and an empty one leaves no trace.
    for (const char* folder : {"One", "Two", "Empty"})
        fs::create_directory(user.path + "/" + folder);
    user.Write("One/only.xml", "");
    user.Write("Two/x.xml", "");
    user.Write("Two/y.xml", "");
    user.Write("Two/readme.txt", "");
    user.Write("Skin.XML", "");
    user.Write("top.xml", "");
    // A link to a folder is scanned like a folder, whereas a link whose target does not exist is
    // left out.
    fs::create_directory_symlink(user.path + "/Two", user.path + "/linked");
    fs::create_symlink(user.path + "/missing.xml", user.path + "/gone.xml");

    CSkinFolder factoryTree;
    // With false the subfolder is not entered, so sub/inner.xml is missing and the count is 1. The
    // name is the file name without its ending and with a capital first letter.
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder(factory.path.c_str(), factoryTree, false), 1);
    EXPECT_EQ(Describe(factoryTree, factory.path), (std::set<std::string>{"Dark -> dark.xml"}));

    CSkinFolder userTree;
    // Six skins: one in One, one at the top, two in Two and the same two again through the link.
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder(user.path.c_str(), userTree, true), 6);
    EXPECT_EQ(
        Describe(userTree, user.path),
        (std::set<std::string>{"One -> One/only.xml", "Top -> top.xml", "Two/ X -> Two/x.xml Y -> Two/y.xml",
                               "Linked/ X -> linked/x.xml Y -> linked/y.xml"}));

    Morvo::GUI::CPopupMenu menu;
    EXPECT_EQ(editor->AddSkinItems(menu, userTree), 6);
    const std::string text = MenuText(menu.GetHandle());
    // Either order inside the submenu is accepted, because the directory may list its entries in
    // any order.
    for (const std::string folder : {"Two", "Linked"})
        EXPECT_TRUE(text.find(folder + ">{X|Y}") != std::string::npos ||
                    text.find(folder + ">{Y|X}") != std::string::npos)
            << folder << " in " << text;
    for (const char* item : {"One", "Top"})
        EXPECT_NE(text.find(item), std::string::npos) << item << " in " << text;

    // A folder that does not exist counts as one without skins; the scan returns 0 and does not
    // throw.
    CSkinFolder none;
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder((user.path + "/nowhere").c_str(), none, true), 0);
}

// With the global skin in use.
const std::string kSkinCommands = "~[x] Use Global Skin|Load...|-|~Save As Global Skin";
const std::string kSettings = "Preset Settings...|Global Settings...";

// Each flag switches one source on or off: a connection becomes null, or a path points to
// something that was never created.
struct MainMenuCase
{
    const char* name;
    bool presets;
    bool history;
    bool manual;
    bool legal;
    std::string expected;
};

TEST_F(EditorMainMenuTest, TheMainMenuShowsWhatThePluginOffers)
{
    TestSupport::TempFolder data("morvo-data");
    // The file and the Legal folder are really created, because the case without them differs only
    // in pointing to paths that do not exist.
    const std::string manual = data.Write("manual.pdf", "%PDF");
    std::filesystem::create_directory(data.path + "/Legal");
    settings.channel = -1;
    // Without a plug-in state the presets submenu ends after the program-change part, which is why
    // the expected text closes right behind that separator.
    connections.pluginState = nullptr;
    const MainMenuCase cases[] = {
        {"Everything", true, true, true, true,
         "Presets>{~(None)|-|MIDI Program Change>{[x] Disabled|All Channels|Channel 1|Channel 2|Channel 3|"
         "Channel 4|Channel 5|Channel 6|Channel 7|Channel 8|Channel 9|Channel 10|Channel 11|Channel 12|"
         "Channel 13|Channel 14|Channel 15|Channel 16}|-}|-|Preset Skin>{" +
             kSkinCommands + "}|-|~Undo|~Redo|-|" + kSettings +
             "|-|User Manual|"
             "Check for Updates|Get More Skins|-|Legal Information|About"},
        {"Bare", false, false, false, false,
         "Preset Skin>{" + kSkinCommands + "}|-|-|" + kSettings +
             "|-|Check for Updates|Get More Skins|-|About"},
    };
    for (const MainMenuCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        connections.presetsManager = c.presets ? &presets : nullptr;
        connections.historyManager = c.history ? &history : nullptr;
        paths.manual = c.manual ? manual : data.path + "/missing.pdf";
        paths.legal = c.legal ? data.path + "/Legal/" : data.path + "/NoLegal/";
        // The pointers were changed after the last attach, so the editor is attached anew in each
        // round.
        editor->SetPlugin(&connections);
        // Only the first round opens the editor; the next one attaches new connections to the open
        // window.
        if (!editor->GetSkinWidget().IsCreated())
        {
            ASSERT_TRUE(editor->Open(host));
        }
        // The menu is shown and recorded, but nothing is chosen, so no command disturbs the next
        // case.
        Responder().expect_popup().dismiss();
        editor->GetSkinWidget().GetRightClickAction()->Execute();
        session.pump();
        ASSERT_FALSE(recorder.menus.empty());
        EXPECT_EQ(recorder.menus.back(), c.expected);
    }
}

TEST_F(EditorMainMenuTest, AListedSkinBecomesThePresetsOwn)
{
    TestSupport::TempFolder factory("morvo-skins");
    const std::string dark = factory.Write("dark.xml", kMenuSkin);
    paths.factorySkins = factory.path + "/";
    Open();
    Responder().expect_popup().choose({"Preset Skin", "Dark"});
    editor->GetSkinWidget().GetRightClickAction()->Execute();
    session.pump();
    // Cut from "Preset Skin" on, to leave out the presets submenu. The global skin is still ticked
    // in this text, since the menu was recorded before the choice took effect.
    EXPECT_EQ(recorder.menus.back().substr(recorder.menus.back().find("Preset Skin")),
              "Preset Skin>{Dark|-|" + kSkinCommands + "}|-|~Undo|~Redo|-|" + kSettings +
                  "|-|Check for Updates|Get More Skins|-|About");
    EXPECT_FALSE(editor->IsUsingDefaultSkin());
    // Compared as paths rather than text, so a doubled slash between folder and file makes no
    // difference.
    EXPECT_EQ(std::filesystem::path(editor->GetSkinFilePath()), std::filesystem::path(dark));

    // The second menu shows the effect: the global skin is no longer ticked and can be chosen, and
    // saving the current skin as the global one has become possible.
    Responder().expect_popup().dismiss();
    editor->GetSkinWidget().GetRightClickAction()->Execute();
    session.pump();
    EXPECT_NE(
        recorder.menus.back().find("Preset Skin>{Dark|-|Use Global Skin|Load...|-|Save As Global Skin}"),
        std::string::npos)
        << recorder.menus.back();
}

TEST_F(EditorMainMenuTest, WebManualAndLegalCommandsHandTheOpenerOneTarget)
{
    paths.manual = "/data/manual.pdf";
    paths.legal = "/data/Legal/";
    Open();
    Run("Check for Updates");
    // This command is chosen from the pop-up instead of being run by label, which covers the way
    // from a menu item to the opener.
    Responder().expect_popup().choose({"Get More Skins"});
    editor->GetSkinWidget().GetRightClickAction()->Execute();
    session.pump();
    Run("User Manual");
    Run("Legal Information");
    ASSERT_EQ(spawner.calls.size(), 4u);
    // Exactly two arguments each: the opener and one target.
    for (const auto& call : spawner.calls)
        EXPECT_EQ(call.size(), 2u);
    EXPECT_EQ(spawner.calls[0][0], "xdg-open");
    EXPECT_TRUE(spawner.calls[0][1].ends_with("/?plugin")) << spawner.calls[0][1];
    EXPECT_TRUE(spawner.calls[1][1].ends_with("/Skins/?plugin")) << spawner.calls[1][1];
    // Cuts off the 14 characters of "/Skins/?plugin" and the 8 of "/?plugin"; what remains must be
    // the same site.
    EXPECT_EQ(spawner.calls[1][1].substr(0, spawner.calls[1][1].size() - 14),
              spawner.calls[0][1].substr(0, spawner.calls[0][1].size() - 8));
    EXPECT_EQ(spawner.calls[2][1], "/data/manual.pdf");
    EXPECT_EQ(spawner.calls[3][1], "/data/Legal/");

    // Without data paths there is nothing to open.
    connections.dataPaths = nullptr;
    // The commands must still be found, as Run() asserts, but leave the number of spawned calls at
    // four.
    editor->SetPlugin(&connections);
    Run("User Manual");
    Run("Legal Information");
    EXPECT_EQ(spawner.calls.size(), 4u);
}

TEST_F(EditorMainMenuTest, AboutWithoutAnAboutSkinShowsTheTextBox)
{
    Morvo::DataModel::Objects::CProductInfo product("Maker", "Vandrel", "1.2", "(c) 2016 Maker", "");
    // Without data paths there is no about skin to show, so the text box is used.
    connections.dataPaths = nullptr;
    connections.productInfo = &product;
    Open();
    Responder().expect_message_box().caption("About Vandrel").answer(ws::answer::ok);
    Run("About");
    connections.productInfo = nullptr;
    // Open() is called again to attach the connections without product information; caption and
    // text then fall back to a general name.
    Open();
    Responder().expect_message_box().caption("About This Plug-in").answer(ws::answer::ok);
    Run("About");

    const auto boxes = Responder().message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Read from the widget, so the expected text follows the engine's version.
    const std::string engine = editor->GetSkinWidget().GetEngineVersion();
    // The web host is a build setting: the web site's address shows it.
    Run("Check for Updates");
    ASSERT_EQ(spawner.calls.size(), 1u);
    // The last 8 characters, "/?plugin", are cut off to get the bare address that the box shows.
    const std::string site = spawner.calls[0][1];
    const std::string credit = "\n\nOmbrel Audio\n" + site.substr(0, site.size() - 8) + "\n\n";
    EXPECT_EQ(boxes[0].text, "Vandrel (v1.2)" + credit + "\nSKML engine version: " + engine +
                                 "\n\nCopyright: (c) 2016 Maker");
    EXPECT_EQ(boxes[1].text, "This Plug-in" + credit + "\nSKML engine version: " + engine);
}

TEST_F(EditorMainMenuTest, TheAboutSkinGetsTheSkinDefines)
{
    Morvo::DataModel::Objects::CProductInfo product("Maker", "Vandrel", "1.2", "(c) 2016 Maker", "");
    connections.productInfo = &product;
    paths.about =
        skins.Write("about.xml", "<SKIN><TEXT value=\"$SKIN_NAME$ $SKIN_AUTHOR$ $SKIN_ENGINE_VERSION$\"/>"
                                 "<INVISIBLE_ACTION_BUTTON action_id=\"CloseWindow\" width=\"40\" "
                                 "height=\"20\"/></SKIN>");
    Open();
    // An unknown define fails the about skin, which would bring the box.
    Responder().expect_dialog("About Vandrel").close();
    Run("About");
    EXPECT_TRUE(Responder().message_boxes().empty());
}

} // namespace

} // namespace EditorTest
