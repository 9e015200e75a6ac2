/*
 * Checks the actions that open file and folder dialogs. Each dialog test sets model values, makes
 * an action and queues a scripted answer before Execute, because the dialog is answered while
 * Execute runs. The recorded request then shows which folder, name, filter and flags the dialog
 * was opened with, and the model's strings and parameters show what was written back.
 */
#include "ActionsTestSupport.h"

#include "elements/actions/CLaunchFileDialogAction.h"
#include "elements/actions/CLaunchFolderSelectDialogAction.h"
#include "gui/dialogs/CFileDialog.h"

#include <filesystem>

namespace ActionsTest
{
namespace
{

using namespace Morvo::AppEngine;

struct FileDialogActionsTest : ActionsFixture
{
    // With no request recorded, the test is marked as failed and an empty request is returned, so
    // the caller's checks run without reading from an empty list.
    ws::test::ScriptedResponder::FileRequest LastRequest()
    {
        const auto requests = session.responder().file_requests();
        EXPECT_FALSE(requests.empty());
        return requests.empty() ? ws::test::ScriptedResponder::FileRequest{} : requests.back();
    }

    CLaunchFileOpenDialogActionFactory openFactory;
    CLaunchFileSaveDialogActionFactory saveFactory;
};

TEST(DefaultExtensionTest, FirstItemWithoutStarDot)
{
    // The text is cut at the first semicolon and each "*." is removed: "*.xml;*.txt" gives "*.xml"
    // and then "xml". In "a*.b*.c" two such pairs go, which leaves "abc", while a lone "*" has no
    // dot after it and stays.
    EXPECT_STREQ(DefaultExtensionOf("*.xml;*.txt"), "xml");
    EXPECT_STREQ(DefaultExtensionOf("*"), "*");
    EXPECT_STREQ(DefaultExtensionOf("a*.b*.c"), "abc");
}

TEST_F(FileDialogActionsTest, WithoutFileTypesTheFilterAndExtensionAreAStar)
{
    auto action = Make(saveFactory, {{"title", "Save it"}});
    session.responder().expect_file_save().cancel();
    action->Execute();
    const auto request = LastRequest();
    // The filter contains null characters, so the expected string needs its length of 4; built
    // from the literal alone it would end after the first star.
    EXPECT_EQ(request.record.filter.substr(0, 4), std::string("*\0*\0", 4));
    EXPECT_EQ(request.record.default_ext, "*");
    EXPECT_EQ(request.record.title, "Save it");
    // A save dialog may name a new file, so this flag must be clear; the open dialog in the next
    // test must have it set.
    EXPECT_EQ(request.record.flags & Morvo::GUI::Dialogs::ofn::kFileMustExist, 0u);
}

TEST_F(FileDialogActionsTest, RootsWithoutDefaultPathOpenOnRootZero)
{
    // Index 4 is within the parameter's range but matches neither of the two roots, so it cannot
    // act as a preference and root 0 is used.
    Param("index")->SetValue(4.0);
    bool connected = false;
    auto action = Make(openFactory,
                       {{"file_path_string_id", "path"},
                        {"root_path_index_param_id", "index"},
                        {"root_path", folder.path + "/r0;" + folder.path + "/r1"}},
                       &connected);
    EXPECT_TRUE(connected);
    session.responder().expect_file_open().cancel();
    action->Execute();
    const auto request = LastRequest();
    EXPECT_EQ(request.record.initial_dir, folder.path + "/r0");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/r0")) << "created";
    EXPECT_NE(request.record.flags & Morvo::GUI::Dialogs::ofn::kFileMustExist, 0u);
}

TEST_F(FileDialogActionsTest, ARelativeCurrentPathOpensUnderThePreferredRoot)
{
    // Only the folder is created, not a.xml, so the proposed file does not have to exist. Index 1
    // selects r1 for the relative path.
    std::filesystem::create_directories(folder.path + "/r1/sub");
    String("path")->SetValue("sub/a.xml");
    Param("index")->SetValue(1.0);
    auto action = Make(openFactory, {{"file_path_string_id", "path"},
                                     {"root_path_index_param_id", "index"},
                                     {"root_path", folder.path + "/r0;" + folder.path + "/r1"}});
    session.responder().expect_file_open().cancel();
    action->Execute();
    EXPECT_EQ(LastRequest().initial_file, folder.path + "/r1/sub/a.xml");
}

TEST_F(FileDialogActionsTest, AVanishedFolderFallsBackAndSaveProposesTheOldName)
{
    // The folder "gone" is never created, so default_path supplies the folder while the file name
    // is taken from the old path: /gone/old.xml becomes /defaults/old.xml. The extension comes
    // from the first of the two file types.
    String("path")->SetValue((folder.path + "/gone/old.xml").c_str());
    auto action = Make(saveFactory, {{"file_path_string_id", "path"},
                                     {"default_path", folder.path + "/defaults"},
                                     {"file_types", "*.xml;*.txt"}});
    session.responder().expect_file_save().cancel();
    action->Execute();
    const auto request = LastRequest();
    EXPECT_EQ(request.record.initial_dir, folder.path + "/defaults/");
    EXPECT_EQ(request.initial_file, folder.path + "/defaults/old.xml");
    EXPECT_EQ(request.record.default_ext, "xml");
}

TEST_F(FileDialogActionsTest, AChoiceIsWrittenRelativeToItsRootOrAbsolute)
{
    std::filesystem::create_directories(folder.path + "/r1");
    auto action = Make(openFactory, {{"file_path_string_id", "path"},
                                     {"file_name_string_id", "name"},
                                     {"result_param_id", "result"},
                                     {"root_path_index_param_id", "index"},
                                     {"root_path", folder.path + "/r0;" + folder.path + "/r1"}});
    // The chosen file lies under the second root, so the index becomes 1 and the path loses that
    // root's prefix. The name loses only its last extension: b.preset.xml gives b.preset.
    session.responder().expect_file_open().answer(folder.path + "/r1/deep/b.preset.xml");
    action->Execute();
    EXPECT_STREQ(String("path")->GetValue(), "deep/b.preset.xml");
    EXPECT_STREQ(String("name")->GetValue(), "b.preset");
    EXPECT_EQ(Param("index")->GetValue(), 1.0);
    EXPECT_EQ(Param("result")->GetValue(), 1.0);

    // This file is under neither root, so the full path is kept and the index becomes -1. The same
    // action is run again, which shows that the earlier index of 1 is replaced.
    session.responder().expect_file_open().answer("/elsewhere/c.txt");
    action->Execute();
    EXPECT_STREQ(String("path")->GetValue(), "/elsewhere/c.txt");
    EXPECT_EQ(Param("index")->GetValue(), -1.0);
}

TEST_F(FileDialogActionsTest, CancelSetsOnlyTheResult)
{
    // These values differ from what the skin starts with, so a cancel that cleared or reset them
    // would be noticed.
    String("path")->SetValue("keep.xml");
    String("name")->SetValue("keep");
    Param("index")->SetValue(2.0);
    auto action = Make(openFactory, {{"file_path_string_id", "path"},
                                     {"file_name_string_id", "name"},
                                     {"result_param_id", "result"},
                                     {"root_path_index_param_id", "index"}});
    session.responder().expect_file_open().cancel();
    action->Execute();
    // The parameter starts at 3, so 0 proves that the cancel was written.
    EXPECT_EQ(Param("result")->GetValue(), 0.0);
    EXPECT_STREQ(String("path")->GetValue(), "keep.xml");
    EXPECT_STREQ(String("name")->GetValue(), "keep");
    EXPECT_EQ(Param("index")->GetValue(), 2.0);
}

TEST_F(FileDialogActionsTest, BindingsCountAndDisconnectDropsThem)
{
    bool connected = true;
    // The id "p" names a parameter where a string is needed, so this binding fails, Connect
    // returns false and one message is logged.
    auto action =
        Make(openFactory, {{"file_path_string_id", "p"}, {"result_param_id", "result"}}, &connected);
    EXPECT_FALSE(connected);
    EXPECT_EQ(Logged(0), (ElementsTest::Texts{"p: Unknown writable string identifier (wrong object type)."}));
    action->Disconnect();
    // A bound action would write 0 on cancel, as the test above shows. The 3 that remains is the
    // skin's default, so Disconnect has released the result parameter.
    session.responder().expect_file_open().cancel();
    action->Execute();
    EXPECT_EQ(Param("result")->GetValue(), 3.0) << "unbound";
}

TEST_F(FileDialogActionsTest, FolderDialogStartsUnderARootAndWritesRelative)
{
    std::filesystem::create_directories(folder.path + "/root/presets");
    // The relative value is joined to the root to preselect root/presets. The answer root/other is
    // then shortened by the same root to "other".
    String("path")->SetValue("presets");
    CLaunchFolderSelectDialogActionFactory factory;
    auto action = Make(factory, {{"file_path_string_id", "path"}, {"root_path", folder.path + "/root"}});
    session.responder().expect_folder().answer(folder.path + "/root/other");
    action->Execute();
    const auto requests = session.responder().folder_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].preselected, folder.path + "/root/presets");
    EXPECT_STREQ(String("path")->GetValue(), "other");
}

} // namespace
} // namespace ActionsTest
