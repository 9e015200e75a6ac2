/*
 * Runs the open and save dialogs against a scripted responder and checks both directions: what the
 * setters put into the request, and what Run hands back. An answer has to be queued with
 * expect_file_open or expect_file_save before Run is called; LastRequest then gives the record the
 * dialog produced. A successful Run leaves the caller a char array to free with delete[], while a
 * cancelled or refused one sets the path to null.
 */
#include "gui/dialogs/CFileDialog.h"

#include "ws/test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Morvo::GUI::Dialogs;

namespace
{

struct CFileDialogTest : testing::Test
{
    ws::test::Session session;

    // Returns the newest request, or a default one when none was recorded, so that a dialog that
    // did not open shows up as failed comparisons and not as a call of back() on an empty list.
    ws::test::ScriptedResponder::FileRequest LastRequest()
    {
        const auto requests = session.responder().file_requests();
        return requests.empty() ? ws::test::ScriptedResponder::FileRequest{} : requests.back();
    }
};

TEST_F(CFileDialogTest, RecordCarriesTheFlagsOfTheSetters)
{
    const struct
    {
        bool save;
        bool mustExist;
        bool recent;
        bool readOnly;
        // Two switches work inverted: kHideReadOnly appears when readOnly is false, and
        // kDontAddToRecent when recent is false. kOverwritePrompt depends on no setter and comes
        // with the save dialog. The second row therefore has kDontAddToRecent as its single flag.
        uint32_t flags;
    } cases[] = {
        {false, true, true, false, ofn::kHideReadOnly | ofn::kFileMustExist},
        {false, false, false, true, ofn::kDontAddToRecent},
        {true, true, true, false, ofn::kHideReadOnly | ofn::kFileMustExist | ofn::kOverwritePrompt},
        {true, false, true, true, ofn::kOverwritePrompt},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CFileDialog> dialog;
        if (c.save)
        {
            dialog = std::make_unique<CFileSaveDialog>();
            session.responder().expect_file_save().cancel();
        }
        else
        {
            dialog = std::make_unique<CFileOpenDialog>();
            session.responder().expect_file_open().cancel();
        }
        dialog->SetFileMustExist(c.mustExist);
        dialog->SetAddToRecent(c.recent);
        dialog->SetShowReadOnly(c.readOnly);
        // A non-null junk value that is not dereferenced; the null check after Run then proves
        // that a cancelled dialog clears the pointer.
        char* path = reinterpret_cast<char*>(1);
        EXPECT_FALSE(dialog->Run(nullptr, path));
        EXPECT_EQ(path, nullptr);
        const auto request = LastRequest();
        EXPECT_EQ(request.save, c.save);
        EXPECT_EQ(request.record.flags, c.flags) << c.save << c.mustExist << c.recent << c.readOnly;
        EXPECT_EQ(request.record.struct_size, 76u);
        EXPECT_EQ(request.record.file_size, 520);
        EXPECT_EQ(request.record.file_title_size, 520);
        EXPECT_EQ(request.record.filter_index, 1);
        EXPECT_TRUE(request.record.filter.empty());
        EXPECT_TRUE(request.record.title.empty());
    }
}

TEST_F(CFileDialogTest, FileNamesSetTheProposedNameAndFolder)
{
    const struct
    {
        const char* name;
        // Backslashes and doubled slashes become single slashes, and a folder in the name replaces
        // the initial directory: a//b\c.preset proposes a/b/c.preset in a/b/. A name that ends in
        // a slash gets a dot as its file part. Without a folder, or with the root alone as in
        // /top.preset, the directory set earlier stays in force, with its trailing slashes
        // removed.
        std::string proposed;
        const char* initial;
    } cases[] = {
        {"/home/u/presets/", "/home/u/presets/.", "/home/u/presets/"},
        {"a//b\\c.preset", "a/b/c.preset", "a/b/"},
        {"plain.preset", "plain.preset", "/start"},
        {"/top.preset", "/top.preset", "/start"},
    };
    for (const auto& c : cases)
    {
        CFileOpenDialog dialog;
        dialog.SetInitialDirectory("/start//");
        dialog.SetFileName(c.name);
        session.responder().expect_file_open().cancel();
        char* path = nullptr;
        EXPECT_FALSE(dialog.Run(nullptr, path));
        const auto request = LastRequest();
        EXPECT_EQ(request.initial_file, c.proposed) << c.name;
        EXPECT_EQ(request.record.initial_dir, c.initial) << c.name;
    }

    CFileOpenDialog dialog;
    dialog.SetFileName(std::string(600, 'n').c_str());
    session.responder().expect_file_open().cancel();
    char* path = nullptr;
    dialog.Run(nullptr, path);
    // The 600 characters are cut to 519, which leaves the last of the 520 places in the buffer for
    // the terminator.
    EXPECT_EQ(LastRequest().initial_file, std::string(519, 'n'));
}

TEST_F(CFileDialogTest, FiltersTitleAndExtensionAreHandedOn)
{
    CFileSaveDialog dialog;
    dialog.AddFilter("Presets Files (*.preset)", "*.preset");
    dialog.AddFilter("All", "*.*");
    // The setter counts from zero and the record from one, so 1 selects the second filter and is
    // expected as filter_index 2 below.
    dialog.SetFilterIndex(1);
    dialog.SetTitle("Save Preset");
    dialog.SetDefaultExtension("preset");
    session.responder().expect_file_save().answer("/home/u/a.preset");
    char* path = nullptr;
    ASSERT_TRUE(dialog.Run(nullptr, path));
    EXPECT_STREQ(path, "/home/u/a.preset");
    delete[] path;
    const auto request = LastRequest();
    // The explicit length is needed because the string would otherwise end at the first null. Each
    // label and pattern has its own terminator, 25 + 9 + 4 + 4 = 42, and two further nulls close
    // the list at 44.
    EXPECT_EQ(request.record.filter, std::string("Presets Files (*.preset)\0*.preset\0All\0*.*\0\0\0", 44));
    EXPECT_EQ(request.record.filter_index, 2);
    EXPECT_EQ(request.record.title, "Save Preset");
    EXPECT_EQ(request.record.default_ext, "preset");

    // The same dialog is used again to show that filters and title do not linger from the first
    // run once they are taken back.
    dialog.ClearFilters();
    dialog.SetTitle(nullptr);
    session.responder().expect_file_save().cancel();
    EXPECT_FALSE(dialog.Run(nullptr, path));
    EXPECT_TRUE(LastRequest().record.filter.empty());
    EXPECT_TRUE(LastRequest().record.title.empty());
}

TEST_F(CFileDialogTest, AnswersLongerThanTheBufferAreRefused)
{
    // A slash and 518 letters make 519 characters, which fill the buffer of 520 together with the
    // terminator. One more letter no longer fits.
    const std::string fits = "/" + std::string(518, 'f');
    const std::string tooLong = "/" + std::string(519, 'f');
    CFileOpenDialog dialog;
    session.responder().expect_file_open().answer(fits);
    char* path = nullptr;
    ASSERT_TRUE(dialog.Run(nullptr, path));
    EXPECT_EQ(std::string(path), fits);
    delete[] path;

    session.responder().expect_file_open().answer(tooLong);
    path = reinterpret_cast<char*>(1);
    // To the caller, a path that is too long looks like a cancelled dialog: no shortened path is
    // handed out.
    EXPECT_FALSE(dialog.Run(nullptr, path));
    EXPECT_EQ(path, nullptr);
}

} // namespace
