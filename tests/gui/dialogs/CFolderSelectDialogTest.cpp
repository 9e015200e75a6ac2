/*
 * Drives the folder dialog with scripted answers, checking how the initial folder and title reach
 * the request and how a chosen path comes back; a separate test covers the current draw surface.
 * Show hands out a char array that the caller frees with delete[], or null on cancel and on a path
 * too long for the buffer. Whoever sets a draw surface keeps the value returned and puts it back
 * in reverse order.
 */
#include "gui/dialogs/CFolderSelectDialog.h"
#include "gui/dialogs/CurrentDrawSurface.h"

#include "ws/test.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo;
using namespace Morvo::GUI::Dialogs;

namespace
{

struct CFolderSelectDialogTest : testing::Test
{
    ws::test::Session session;
};

TEST_F(CFolderSelectDialogTest, StoredFolderIsNormalisedAndPreselected)
{
    CFolderSelectDialog dialog;
    dialog.SetInitialFolder("/home/u//skins\\x/");
    dialog.SetTitle("Choose Skin");
    session.responder().expect_folder().answer("/home/u/skins/y");
    char* path = nullptr;
    ASSERT_TRUE(dialog.Show(nullptr, path));
    EXPECT_STREQ(path, "/home/u/skins/y");
    delete[] path;

    // Null takes back both settings, which the second request then shows as empty strings.
    dialog.SetInitialFolder(nullptr);
    dialog.SetTitle(nullptr);
    session.responder().expect_folder().cancel();
    path = reinterpret_cast<char*>(1);
    EXPECT_FALSE(dialog.Show(nullptr, path));
    EXPECT_EQ(path, nullptr);

    const auto requests = session.responder().folder_requests();
    ASSERT_EQ(requests.size(), 2u);
    // The doubled slash collapses and the backslash turns into a slash, while the slash at the end
    // is kept.
    EXPECT_EQ(requests[0].preselected, "/home/u/skins/x/");
    EXPECT_EQ(requests[0].request.title, "Choose Skin");
    EXPECT_EQ(requests[0].request.flags, 0x41u);
    EXPECT_EQ(requests[1].preselected, "");
    EXPECT_EQ(requests[1].request.title, "");
}

TEST_F(CFolderSelectDialogTest, PathsLongerThanTheBufferAreRefused)
{
    // A slash and 258 letters make 259 characters, which is still accepted; the letter appended
    // further down makes 260 and is refused.
    const std::string fits = "/" + std::string(258, 'd');
    CFolderSelectDialog dialog;
    session.responder().expect_folder().answer(fits);
    char* path = nullptr;
    ASSERT_TRUE(dialog.Show(nullptr, path));
    EXPECT_EQ(std::string(path), fits);
    delete[] path;

    session.responder().expect_folder().answer(fits + "d");
    EXPECT_FALSE(dialog.Show(nullptr, path));
    EXPECT_EQ(path, nullptr);
}

TEST(CurrentDrawSurfaceTest, NestedSurfacesRestoreTheOuterOne)
{
    int a = 0;
    int b = 0;
    // The surfaces are just compared as addresses, so two distinct ints can stand in for them.
    // They must not be dereferenced.
    auto* outer = reinterpret_cast<Graphics::IDrawSurface*>(&a);
    auto* inner = reinterpret_cast<Graphics::IDrawSurface*>(&b);
    ASSERT_EQ(GUI::GetCurrentDrawSurface(), nullptr);
    Graphics::IDrawSurface* saved = GUI::SetCurrentDrawSurface(outer);
    Graphics::IDrawSurface* savedInner = GUI::SetCurrentDrawSurface(inner);
    EXPECT_EQ(GUI::GetCurrentDrawSurface(), inner);
    // The setter returns the surface it replaces, so putting the outer one back yields the inner
    // one.
    EXPECT_EQ(GUI::SetCurrentDrawSurface(savedInner), inner);
    EXPECT_EQ(GUI::GetCurrentDrawSurface(), outer);
    // Restores the null found at the start, since the current surface outlives this test.
    GUI::SetCurrentDrawSurface(saved);
    EXPECT_EQ(GUI::GetCurrentDrawSurface(), nullptr);
}

} // namespace
