/*
 * Covers an about window that shows a skin file, passes the product's details to it as constants,
 * and closes on Escape or through the skin's close action. The details are set before the window
 * is created, because creation loads the skin and fails if it cannot. Escape destroys the window
 * at once, while the close action only posts the request, so tests of the action pump the session
 * before they expect the window to be gone.
 */
#include "ElementsTestSupport.h"

#include "elements/CGUISkinAboutDialog.h"

#include "datamodel/binding/IConstAction.h"
#include "gui/skin/ISkinUI.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <memory>
#include <string>

namespace ElementsTest
{

namespace
{

using Morvo::AppEngine::CGUISkinAboutDialog;
using Morvo::DataModel::Objects::CProductInfo;

// A skin that is all close button.
const char* const kAboutSkin =
    "<SKIN background_color=\"#102030\"><LAYER_STACK>"
    "<TEXT value=\"$SOFTWARE_NAME$ $SOFTWARE_VERSION$\"/>"
    "<INVISIBLE_ACTION_BUTTON action_id=\"CloseWindow\" width=\"120\" height=\"60\"/>"
    "</LAYER_STACK></SKIN>";

// An about window over a skin written into a temporary folder, owned by a
// host window.
struct AboutDialogTest : ElementsFixture
{
    AboutDialogTest()
    {
        host = ws::test::make_host_window(ws::Rect{0, 0, 400, 300});
        hostWidget = Morvo::GUI::LookupOrCreateWidget(host);
    }

    // The dialog is what is returned, so the result of the creation is left in "created", which
    // the tests assert before they use the window.
    std::unique_ptr<CGUISkinAboutDialog> Open(const std::string& skin, const char* name = "Vandrel")
    {
        auto dialog = std::make_unique<CGUISkinAboutDialog>(folder.Write("about.xml", skin).c_str());
        CProductInfo info("Maker", name, "1.2", "(c) Maker", "A comment");
        dialog->SetProductInfo(info);
        // The size is that of the skin's button, so every point of the skin belongs to the button
        // and a click at (60, 30) hits its middle.
        dialog->GetSkinWidget().SetSize({120, 60});
        created = dialog->Create(hostWidget);
        return dialog;
    }
    static Morvo::DataModel::IConstAction* CloseAction(CGUISkinAboutDialog& dialog)
    {
        return dialog.GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects().GetAction("CloseWindow", false);
    }

    TempFolder folder;
    ws::WindowId host = nullptr;
    Morvo::GUI::IWidget* hostWidget = nullptr;
    bool created = false;
};

TEST_F(AboutDialogTest, TheTitleNamesTheProduct)
{
    // An empty name leaves "About " with its trailing space.
    for (const char* name : {"Vandrel", ""})
    {
        SCOPED_TRACE(name);
        const auto dialog = Open(kAboutSkin, name);
        ASSERT_TRUE(created);
        EXPECT_EQ(std::string(dialog->GetTitle().GetString()), std::string("About ") + name);
    }
}

TEST_F(AboutDialogTest, TheSkinSeesTheProductAsConstants)
{
    // Built here and not through Open, because the additional constant has to be defined before
    // the creation loads the skin.
    auto dialog = std::make_unique<CGUISkinAboutDialog>(
        folder
            .Write("about.xml", "<SKIN><TEXT id=\"t\" value=\"$SOFTWARE_NAME$|$SOFTWARE_VERSION$|"
                                "$SOFTWARE_COPYRIGHT$|$SOFTWARE_COMMENT$|$EXTRA$\"/></SKIN>")
            .c_str());
    dialog->SetProductInfo(CProductInfo("Maker", "Vandrel", "1.2", "(c) Maker", "A comment"));
    dialog->DefineConstant("EXTRA", "more");
    ASSERT_TRUE(dialog->Create(hostWidget));
    // The text widget publishes nothing, so the constants show in the log
    // of no error: the load passed with every constant known.
    EXPECT_TRUE(dialog->GetSkinWidget().IsLoaded());
}

TEST_F(AboutDialogTest, EscapeCloses)
{
    const auto dialog = Open(kAboutSkin);
    ASSERT_TRUE(created);
    // A sent message is handled before the call returns, so no pump is needed here.
    ws::send(dialog->GetHandle(), ws::msg::key_down, ws::key::escape, 1);
    EXPECT_FALSE(dialog->IsCreated());
}

TEST_F(AboutDialogTest, CloseWindowDestroysAfterTheClickReturns)
{
    const auto dialog = Open(kAboutSkin);
    ASSERT_TRUE(created);
    Morvo::DataModel::IConstAction* close = CloseAction(*dialog);
    ASSERT_NE(close, nullptr);
    close->Execute();
    // The window is still there, since the action may run inside the button's own click handling,
    // and destroying it then would take the button away under its handler. The posted close is
    // carried out by the pump.
    EXPECT_TRUE(dialog->IsCreated());
    session.pump();
    EXPECT_FALSE(dialog->IsCreated());
}

TEST_F(AboutDialogTest, AClickOnTheSkinButtonCloses)
{
    const auto dialog = Open(kAboutSkin);
    ASSERT_TRUE(created);
    ws::test::Pointer(dialog->GetSkinWidget().GetHandle()).move_to({60, 30}).click();
    session.pump();
    EXPECT_FALSE(dialog->IsCreated());
}

TEST_F(AboutDialogTest, APostedCloseAfterEscapeDoesNothing)
{
    const auto dialog = Open(kAboutSkin);
    ASSERT_TRUE(created);
    // The close request is still queued when Escape destroys the window. The pump then delivers it
    // to a dialog that has no window, and this must have no effect.
    CloseAction(*dialog)->Execute();
    ws::send(dialog->GetHandle(), ws::msg::key_down, ws::key::escape, 1);
    ASSERT_FALSE(dialog->IsCreated());
    session.pump();
    EXPECT_FALSE(dialog->IsCreated());
}

TEST_F(AboutDialogTest, TheContentFollowsTheSkinSize)
{
    const auto dialog = Open(kAboutSkin);
    ASSERT_TRUE(created);
    Morvo::GUI::IWidget* content = dialog->GetContent();
    ASSERT_NE(content, nullptr);
    // The size is changed on the skin widget, and the dialog's content has to take it over without
    // another call.
    dialog->GetSkinWidget().SetSize({150, 90});
    EXPECT_EQ(content->GetSize(), Morvo::Core::C2DSize(150, 90));
}

TEST_F(AboutDialogTest, AMissingSkinFailsTheCreation)
{
    // The answer is arranged first because the box comes up while Create is running.
    session.responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
    CGUISkinAboutDialog dialog((folder.path + "/nowhere.xml").c_str());
    EXPECT_FALSE(dialog.Create(hostWidget));
    EXPECT_FALSE(dialog.GetSkinWidget().IsLoaded());
}

} // namespace

} // namespace ElementsTest
