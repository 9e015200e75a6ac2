/*
 * Checks how modal dialogs are answered without a user. A test first scripts an answer on the
 * session's responder, then makes the dialog call, which returns that answer at once, and
 * afterwards reads the request the responder logged. Tests that use the fixture have a session
 * throughout; the plain ones create their own or run with none, to pin down the defaults and the
 * reports of a strict session. For file dialogs the answer must also reach the caller's own
 * buffers, or leave them untouched.
 */
#include "Recorder.h"

#include "ws/responder.h"

#include <gtest/gtest-spi.h>

namespace
{

using Responder = WsTest;

// The type combines a button set with the number of the default button in steps of 0x100: nothing
// added means the first, 0x100 the second, 0x200 the third. With yes_no, 0x100 gives no, while
// 0x500 would be the sixth of two buttons and falls back to yes.
TEST(MessageBoxDefaults, DefaultButtonFollowsTheSetAndTheNumber)
{
    struct Case
    {
        uint32_t type;
        int answer;
    } cases[] = {
        {ws::mb::ok, ws::answer::ok},
        {ws::mb::ok_cancel, ws::answer::ok},
        {ws::mb::ok_cancel | 0x100, ws::answer::cancel},
        {ws::mb::abort_retry_ignore | 0x200 | ws::mb::icon_warning, ws::answer::ignore},
        {ws::mb::yes_no_cancel | 0x200, ws::answer::cancel},
        {ws::mb::yes_no | 0x100, ws::answer::no},
        {ws::mb::retry_cancel, ws::answer::retry},
        {ws::mb::cancel_try_continue | 0x200, ws::answer::continue_},
        {ws::mb::yes_no | 0x500, ws::answer::yes}, // past the set: the first button
        {0xC, ws::answer::ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ws::default_answer(c.type), c.answer) << std::hex << c.type;
}

TEST_F(Responder, ScriptedAnswerAndTheRequestIsRecorded)
{
    ws::WindowId owner = Make();
    // The script has to be in place before the call, since message_box asks for its answer while
    // it runs.
    session.responder().expect_message_box().caption("Load Preset Error").answer(ws::answer::cancel);
    const int answer = ws::message_box(
        {owner, "The file is broken.", "Load Preset Error", ws::mb::ok_cancel | ws::mb::icon_error});
    EXPECT_EQ(answer, ws::answer::cancel);
    ASSERT_EQ(session.responder().message_boxes().size(), 1u);
    EXPECT_EQ(session.responder().message_boxes()[0].owner, owner);
    EXPECT_EQ(session.responder().message_boxes()[0].text, "The file is broken.");
    // Stays empty because the one expectation was met and no box came without a script.
    EXPECT_TRUE(session.responder().problems().empty());
}

// A separate function, so that the strict session ends within the statement the failure macro
// watches. The box still gets its default answer; if it did not, the EXPECT_EQ would add a second
// failure, and the macro accepts exactly one.
void UnscriptedBoxInAStrictSession()
{
    ws::test::Session strict;
    EXPECT_EQ(ws::message_box({nullptr, "text", "Surprise", ws::mb::yes_no}), ws::answer::yes);
}

// Shows no box at all, so the missing one can be reported only when the session is torn down at
// the closing brace.
void UnmetExpectationInAStrictSession()
{
    ws::test::Session strict;
    strict.responder().expect_message_box().caption("Never");
}

// The macros turn the expected reports into passes by matching a part of the failure text. With
// strict off, an unscripted box is no failure and simply gets its default button, here the second
// of ok_cancel.
TEST(ResponderStrictness, StrictSessionsReportUnscriptedAndUnmet)
{
    EXPECT_NONFATAL_FAILURE(UnscriptedBoxInAStrictSession(), "unscripted message box \"Surprise\"");
    EXPECT_NONFATAL_FAILURE(UnmetExpectationInAStrictSession(), "\"Never\" never came");
    ws::test::Options lenient;
    lenient.strict = false;
    ws::test::Session session(lenient);
    EXPECT_EQ(ws::message_box({nullptr, "text", "Quiet", ws::mb::ok_cancel | 0x100}), ws::answer::cancel);
}

// A plain TEST, because the fixture would bring a session with it.
TEST(ResponderStrictness, WithoutASessionTheDefaultButtonAnswers)
{
    EXPECT_EQ(ws::message_box({nullptr, "text", "Plain", ws::mb::retry_cancel | 0x100}), ws::answer::cancel);
}

// The open dialog's record as the preset browser fills it.
struct OpenRecord
{
    char file[520] = "/tmp/old.preset";
    char title[520] = {};
    ws::FileDialogRecord record;

    explicit OpenRecord(ws::WindowId owner)
    {
        record.struct_size = 76;
        record.owner = owner;
        // The length is passed because the text holds NUL characters; without it the string would
        // stop after "Presets". The count is 8 + 9 + 4 + 4 for the four parts with their
        // terminators, plus 1 for the closing NUL, giving 26.
        record.filter = std::string("Presets\0*.preset\0All\0*.*\0\0", 26);
        record.filter_index = 1;
        record.file = file;
        record.file_size = sizeof file;
        record.file_title = title;
        record.file_title_size = sizeof title;
        record.title = "Load Preset";
        record.flags = 0x00081804;
    }
};

// The path goes to file and its last component to title, while the log keeps the record as it was
// passed and the file name the buffer held before the answer replaced it.
TEST_F(Responder, FileDialogRecordIsLoggedAndThePathAndNameWritten)
{
    OpenRecord open(Make());
    session.responder().expect_file_open().title("Load Preset").answer("/tmp/t/a.preset");
    ASSERT_TRUE(ws::open_file_dialog(open.record));
    EXPECT_STREQ(open.file, "/tmp/t/a.preset");
    EXPECT_STREQ(open.title, "a.preset");
    const auto logged = session.responder().file_requests();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_FALSE(logged[0].save);
    EXPECT_EQ(logged[0].record.struct_size, 76u);
    EXPECT_EQ(logged[0].record.file_size, 520);
    EXPECT_EQ(logged[0].record.file_title_size, 520);
    EXPECT_EQ(logged[0].record.filter, std::string("Presets\0*.preset\0All\0*.*\0\0", 26));
    EXPECT_EQ(logged[0].record.flags, 0x00081804u);
    EXPECT_EQ(logged[0].initial_file, "/tmp/old.preset");
}

// The buffer holds 520 characters including the terminator, so a path of 519 just fits and one of
// 520 is refused. A refusal returns false and leaves the old content whole, as does a cancel.
TEST_F(Responder, PathsThatDoNotFitTheBufferAreRefusedNotCut)
{
    for (size_t length : {519u, 520u, 600u})
    {
        OpenRecord save(nullptr);
        // The leading slash counts towards the length, hence one fewer p.
        const std::string path = "/" + std::string(length - 1, 'p');
        session.responder().expect_file_save().answer(path);
        const bool fits = length < 520;
        EXPECT_EQ(ws::save_file_dialog(save.record), fits) << length;
        EXPECT_STREQ(save.file, fits ? path.c_str() : "/tmp/old.preset") << length;
    }
    OpenRecord cancelled(nullptr);
    session.responder().expect_file_open().cancel();
    EXPECT_FALSE(ws::open_file_dialog(cancelled.record));
    EXPECT_STREQ(cancelled.file, "/tmp/old.preset");
}

TEST_F(Responder, FolderCallbackSelectionReachesTheResponderAndLongPathsAreRefused)
{
    ws::FolderRequest request;
    request.title = "Choose Folder";
    // The callback chooses a folder before the answer is given. The log keeps that choice as
    // preselected, apart from the folder finally returned.
    request.on_init = [](ws::FolderEvents& events) { events.set_selection("/home/u/presets"); };
    session.responder().expect_folder().answer("/home/u/other");
    EXPECT_EQ(ws::folder_dialog(request), std::optional<std::string>("/home/u/other"));
    ASSERT_EQ(session.responder().folder_requests().size(), 1u);
    EXPECT_EQ(session.responder().folder_requests()[0].preselected, "/home/u/presets");

    // With the slash this path has 259 characters and is accepted; the next has 260 and gives no
    // result, just like a cancel.
    session.responder().expect_folder().answer("/" + std::string(258, 'f'));
    EXPECT_TRUE(ws::folder_dialog(request).has_value());
    session.responder().expect_folder().answer("/" + std::string(259, 'f'));
    EXPECT_FALSE(ws::folder_dialog(request).has_value());
    session.responder().expect_folder().cancel();
    EXPECT_FALSE(ws::folder_dialog(request).has_value());
}

// With no session there is nobody to script an answer, so each of these calls must return as if
// the user had dismissed it, and must not wait.
TEST(ResponderDefaults, WithoutAResponderDialogsCancelAndMenusDismiss)
{
    OpenRecord open(nullptr);
    EXPECT_FALSE(ws::open_file_dialog(open.record));
    EXPECT_FALSE(ws::folder_dialog({}).has_value());
    EXPECT_TRUE(ws::popup_menu({}).empty());
    EXPECT_FALSE(ws::drop_list({nullptr, {"a"}, 0}).has_value());
}

} // namespace
