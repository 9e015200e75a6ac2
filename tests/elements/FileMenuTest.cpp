/*
 * Exercises a menu made from a folder's files at two levels: the builder alone, and a file menu
 * declared in a skin. Both fixtures take the same small folder tree as a base, so the tree is on
 * disk before a test body runs and the expected texts follow from it. The builder tests scan with
 * a list of patterns and compare the menu's text and the number of file entries. The skin tests
 * load a menu, choose a file or write a value, and read back the path, the name and the indexes
 * bound to it.
 */
#include "MenuTestSupport.h"

#include "elements/CDirectoryMenuBuilder.h"
#include "gui/menus/CMenu.h"

#include <filesystem>

namespace ElementsTest
{

namespace
{

namespace fs = std::filesystem;
using Morvo::AppEngine::CDirectoryMenuBuilder;

// A folder with a.xml, A.XML, .txt and sub/b.txt.
struct FolderTree
{
    FolderTree()
    {
        fs::create_directories(files.path + "/sub");
        files.Write("sub/b.txt", "");
        // This name and the next differ only in case, so the tree needs a file system that tells
        // them apart.
        files.Write("a.xml", "");
        files.Write("A.XML", "");
        files.Write(".txt", "");
    }
    TempFolder files;
};

struct DirectoryMenuBuilder : ElementsFixture, FolderTree
{
    // The menu scanned with the patterns.
    std::string Scan(const char* types)
    {
        // Each scan gets a new menu and builder, so nothing from an earlier pattern list is left.
        // Refresh comes last because it is the step that uses the folder and the patterns.
        menu = std::make_unique<Morvo::GUI::CPopupMenu>();
        builder = std::make_unique<CDirectoryMenuBuilder>(*menu, log);
        builder->AddFolder(files.path.c_str());
        builder->SetFileTypes(types);
        builder->Refresh();
        return MenuText(menu->GetHandle());
    }
    // The log and the menu are handed to the builder and declared before it, so they are destroyed
    // after it.
    CMemMessageLog log;
    std::unique_ptr<Morvo::GUI::CPopupMenu> menu;
    std::unique_ptr<CDirectoryMenuBuilder> builder;
};

TEST_F(DirectoryMenuBuilder, FoldersFirstAndPatternsMatchExactly)
{
    struct SCase
    {
        const char* types;
        const char* shown;
    };
    // In the expected text a submenu is its name with its content in braces, and "|" parts the
    // items. Matching minds the case: "*.xml" finds a.xml but not A.XML. A folder without a match
    // still shows, as "sub>{}".
    const SCase cases[] = {
        {"*.xml", "sub>{}|a"},
        {"*.XML", "sub>{}|A"},
        // A name that is all extension gets no entry.
        {".txt", "sub>{b}"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.types);
        EXPECT_EQ(Scan(c.types), c.shown);
    }
    // ".*" accepts every file and ends the list.
    const std::string all = Scan("*.xml;*.*;*.txt");
    // Finding the text at position 0 is a test of the beginning only, which leaves the order of
    // "a" and "A" open.
    EXPECT_EQ(all.rfind("sub>{b}|", 0), 0u) << all;
    // The three are b, a and A; the submenu is not counted.
    EXPECT_EQ(builder->GetEntryCount(), 3);
}

TEST_F(DirectoryMenuBuilder, LinkedFolderIsEnteredOnce)
{
    // The link leads from inside "sub" back to the top folder, so following it would go round as
    // sub/up/sub/up. The scan shows neither the link nor a second "b".
    fs::create_directory_symlink(files.path, files.path + "/sub/up");
    EXPECT_EQ(Scan(".txt"), "sub>{b}");
    EXPECT_EQ(builder->GetEntryCount(), 1);
}

TEST_F(DirectoryMenuBuilder, NothingBelowTheDepthLimitIsEntered)
{
    std::string deep = "sub";
    // "sub" is level 1 and the loop adds one folder for each further level, so the path ends one
    // level below the limit. Cutting the last "/d" gives the deepest folder that is still read.
    for (int level = 2; level <= CDirectoryMenuBuilder::kMaxDepth + 1; ++level)
        deep += "/d";
    fs::create_directories(files.path + "/" + deep);
    files.Write(deep + "/too_deep.txt", "");
    files.Write(deep.substr(0, deep.size() - 2) + "/deepest.txt", "");
    Scan(".txt");
    // The two are deepest.txt and the tree's own sub/b.txt. Folders come before files, which puts
    // the deeper one at index 0.
    ASSERT_EQ(builder->GetEntryCount(), 2);
    EXPECT_NE(std::string(builder->GetEntryPath(0)).find("deepest.txt"), std::string::npos);
}

TEST_F(DirectoryMenuBuilder, OneScanAddsAtMostTheEntryLimitAndWarnsOnce)
{
    fs::create_directories(files.path + "/many");
    // Ten files more than the limit make the scan stop inside "many". The files in the other
    // folders must not bring a second warning.
    for (int i = 0; i < CDirectoryMenuBuilder::kMaxEntries + 10; ++i)
        files.Write("many/" + std::to_string(i) + ".txt", "");
    files.Write("z.txt", "");
    Scan(".txt");
    EXPECT_EQ(builder->GetEntryCount(), CDirectoryMenuBuilder::kMaxEntries);
    int warnings = 0;
    for (int i = 0; i < log.GetEntryCount(); ++i)
        if (log.GetEntry(i).type == 1)
        {
            ++warnings;
            EXPECT_NE(std::string(log.GetEntry(i).text.GetString()).find(files.path + "/many"),
                      std::string::npos);
        }
    EXPECT_EQ(warnings, 1);
}

// A standalone file menu "f" over the tree, bound to the model's strings
// and root index, with its objects referred to.
struct FileMenu : MenuFixture, FolderTree
{
    // Loads the menu with the extra attributes given. When loading fails, the messages of both
    // logs become test failures, so the cause shows next to the failed assertion.
    bool LoadMenu(const std::string& attributes)
    {
        const bool loaded =
            Load("<MODEL><STRING id=\"path\"/><STRING id=\"name\"/>"
                 "<PARAM id=\"root\" type=\"integer\" min=\"-1\" max=\"5\" default=\"-1\"/></MODEL>"
                 "<FILE_SELECT_MENU id=\"f\" name=\"Files\" directories=\"" +
                     files.path +
                     "\" file_path_string_id=\"path\" file_name_string_id=\"name\" "
                     "root_path_index_param_id=\"root\" " +
                     attributes + "/>",
                 {"f.Popup", "f.selected_file_index", "f.Refresh", "root"});
        for (int i = 0; !loaded && i < skin.log.GetEntryCount(); ++i)
            ADD_FAILURE() << skin.log.GetEntry(i).text.GetString();
        for (int i = 0; !loaded && i < skin.lookupLog.GetEntryCount(); ++i)
            ADD_FAILURE() << skin.lookupLog.GetEntry(i).text.GetString();
        return loaded;
    }
    std::string Text(const char* id) { return Objects().GetString(id)->GetValue(); }
    double Value(const char* id) { return Objects().GetParam(id)->GetValue(); }
};

TEST_F(FileMenu, RootPathGivesRelativePathsAndTheRootIndex)
{
    ASSERT_TRUE(LoadMenu("file_types=\"*.txt\" root_path=\"" + files.path + "\""));
    // The menu as it is after the choice.
    EXPECT_EQ(PopupAndChoose("f", {"sub", "b"}), "sub>{[x] b}");
    // The path is relative to the root, and 0 is the index of the only root path. The parameter
    // starts at -1, so the 0 must have been written by the choice.
    EXPECT_EQ(Text("path"), "sub/b.txt");
    EXPECT_EQ(Text("name"), "b");
    EXPECT_EQ(Value("root"), 0);
    EXPECT_EQ(Value("f.selected_file_index"), 0);
}

TEST_F(FileMenu, RefreshThatLosesTheFileSelectsNothingAndKeepsTheStrings)
{
    ASSERT_TRUE(LoadMenu("file_types=\"*.txt\""));
    PopupAndChoose("f", {"sub", "b"});
    ASSERT_EQ(Text("path"), files.path + "/sub/b.txt");
    fs::remove(files.path + "/sub/b.txt");
    // With its file gone the selection becomes -1, but the strings still hold the last choice.
    Objects().GetAction("f.Refresh", false)->Execute();
    EXPECT_EQ(Value("f.selected_file_index"), -1);
    EXPECT_EQ(Text("path"), files.path + "/sub/b.txt");
    EXPECT_EQ(Text("name"), "b");
}

TEST_F(FileMenu, SelectionIndexIsClampedToTheEntries)
{
    ASSERT_TRUE(LoadMenu("file_types=\".txt;.xml\""));
    // The entries are b at 0 and a at 1, so 7 is brought down to 1.
    Objects().GetParam("f.selected_file_index")->SetValue(7);
    EXPECT_EQ(Value("f.selected_file_index"), 1);
    EXPECT_EQ(Text("name"), "a");
    EXPECT_EQ(PopupAndChoose("f"), "sub>{b}|[x] a");
    // Writing the path string selects its entry.
    Objects().GetString("path")->SetValue((files.path + "/sub/b.txt").c_str());
    EXPECT_EQ(Value("f.selected_file_index"), 0);
}

TEST_F(FileMenu, NestedInAPopupItFillsASubmenu)
{
    ASSERT_TRUE(Load("<POPUP_MENU id=\"m\"><MENU_ITEM name=\"Top\"/><FILE_SELECT_MENU name=\"Files\" "
                     "directories=\"" +
                         files.path + "\" file_types=\"*.xml\"/></POPUP_MENU>",
                     {"m.Popup"}));
    // The nested menu has no id; its name becomes the title of the submenu.
    EXPECT_EQ(PopupAndChoose("m"), "Top|Files>{sub>{}|a}");
}

} // namespace

} // namespace ElementsTest
