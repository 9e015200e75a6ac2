/*
 * Checks the free functions behind message boxes, cursors and system colours. The fixture gives
 * each test its own session, whose responder plays the user: expectations queued on it answer the
 * boxes and its record shows what was displayed. Cursors are read back through ws::cursor_info.
 * The tests that go through cursor files use real temporary files and folders, so they also have
 * to tidy up the environment and the disk.
 */
#include "gui/widgets/SystemFunctions.h"

#include "ws/codes.h"
#include "ws/cursor.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

using namespace Morvo::GUI;

namespace
{

struct SystemFunctionsTest : testing::Test
{
    ws::test::Session session;
};

TEST_F(SystemFunctionsTest, MessageBoxesCarryTheirIconAndReturnTheAnswer)
{
    // The answers are queued before the calls, because each Show function returns what the
    // responder gives for its caption.
    session.responder().expect_message_box().caption("Info").answer(ws::answer::ok);
    session.responder().expect_message_box().caption("Careful").answer(ws::answer::cancel);
    session.responder().expect_message_box().caption("Failed").answer(ws::answer::ok);
    EXPECT_EQ(ShowInformationMessage(nullptr, "all fine", "Info"), ws::answer::ok);
    EXPECT_EQ(ShowWarningMessage(nullptr, "look", "Careful"), ws::answer::cancel);
    EXPECT_EQ(ShowErrorMessage(nullptr, nullptr, "Failed"), ws::answer::ok);
    const auto boxes = session.responder().message_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].type, 0x40u);
    EXPECT_EQ(boxes[0].text, "all fine");
    EXPECT_EQ(boxes[1].type, 0x30u);
    EXPECT_EQ(boxes[2].type, 0x10u);
    // A null text is shown as an empty one and does not stop the box.
    EXPECT_EQ(boxes[2].text, "");
}

TEST_F(SystemFunctionsTest, CursorKindsGiveTheirSystemCursors)
{
    // Indexed by kind: kind 0 must give 32512 and kind 12 must give 32513. Kind 13 has its own
    // test below because it has no system id.
    const int ids[] = {32512, 32649, 32515, 32514, 32516, 32646, 32644,
                       32645, 32642, 32643, 32648, 32650, 32513};
    for (int kind = 0; kind < 13; ++kind)
    {
        ws::CursorInfo info;
        ASSERT_TRUE(ws::cursor_info(LoadSystemCursor(kind), info)) << kind;
        EXPECT_EQ(info.system_id, ids[kind]) << kind;
    }
    for (int kind : {14, 15, 16, -1})
        EXPECT_EQ(LoadSystemCursor(kind), nullptr) << kind;
}

// Passing 0 as the start lets rfind match at the beginning of the name alone, and the comparison
// adds 0 or 1. A folder that cannot be opened also counts as 0.
size_t CountCursorFiles(const std::string& folder)
{
    size_t count = 0;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
            count += std::string(entry->d_name).rfind("CUR", 0) == 0;
        closedir(dir);
    }
    return count;
}

TEST_F(SystemFunctionsTest, TheGrabHandIsMadeOnceAndLeavesNoFile)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/gui-cursor-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const char* previous = std::getenv("TMPDIR");
    // Copied, since the pointer from getenv may no longer be valid after the setenv below.
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", folder, 1);

    const ws::CursorId grab = LoadSystemCursor(13);
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(LoadSystemCursor(13), grab);
    ws::CursorInfo info;
    ASSERT_TRUE(ws::cursor_info(grab, info));
    EXPECT_EQ(info.system_id, 0);
    EXPECT_EQ(info.size.w, 32);
    EXPECT_EQ(info.hotspot.x, 15);
    EXPECT_EQ(info.hotspot.y, 15);
    EXPECT_EQ(CountCursorFiles(folder), 0u);

    // Unlike the shared cursor above, this one belongs to the caller, so the test destroys it.
    const ws::CursorId fresh = CreateBuiltInCursor();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(CountCursorFiles(folder), 0u);
    ws::destroy_cursor(fresh);

    // With no folder to write its temporary file into, creation gives null.
    setenv("TMPDIR", "/nonexistent/folder", 1);
    EXPECT_EQ(CreateBuiltInCursor(), nullptr);

    // A variable that was unset has to be removed again, not left as an empty string.
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    rmdir(folder);
}

TEST_F(SystemFunctionsTest, CursorFilesThatAreMissingOrBrokenGiveNull)
{
    EXPECT_EQ(LoadCursorFile(nullptr), nullptr);
    EXPECT_EQ(LoadCursorFile("/nonexistent/hand.cur"), nullptr);
    char path[] = "/tmp/gui-broken-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // The length is passed explicitly because the data contains zero bytes. Four bytes are too few
    // even for the six-byte header of a cursor file.
    ASSERT_EQ(write(descriptor, "\0\0\2\0", 4), 4);
    close(descriptor);
    EXPECT_EQ(LoadCursorFile(path), nullptr);
    unlink(path);
}

TEST_F(SystemFunctionsTest, SetCursorIfChangedSetsTheCursor)
{
    const ws::CursorId arrow = LoadSystemCursor(0);
    SetCursorIfChanged(arrow);
    EXPECT_EQ(ws::cursor(), arrow);
    SetCursorIfChanged(arrow);
    EXPECT_EQ(ws::cursor(), arrow);
}

TEST_F(SystemFunctionsTest, SystemColors)
{
    const CRGBTriple black{0, 0, 0};
    const CRGBTriple white{255, 255, 255};
    EXPECT_EQ(GetSystemColor(0), black);
    for (int kind : {1, 2, 3})
        EXPECT_EQ(GetSystemColor(kind), white) << kind;
    for (int kind : {4, 7, -1})
        EXPECT_EQ(GetSystemColor(kind), black) << kind;
}

} // namespace
