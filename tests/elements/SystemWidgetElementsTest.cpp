/*
 * Loads small skins holding system checkboxes, drop-down lists and action buttons, then checks the
 * native widgets they produce. A SYS tag nested in each element stores the widget being built, so
 * a test can fetch it by its position in the skin text. The button test also needs two actions in
 * the skin model, which a custom tag adds on its first run. Everything goes through a load helper
 * that parses the same text twice, so tag callbacks have to cope with being run again.
 */
#include "ControlElementsTestSupport.h"

#include "controls/widgets/CGUISysActionButton.h"
#include "controls/widgets/CGUISysParamCheckBox.h"
#include "controls/widgets/CGUISysParamDropDownList.h"
#include "datamodel/binding/CAction.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/windows/CDefaultButtonManager.h"
#include "gui/windows/CFrameWindow.h"

#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/window.h"

namespace ElementsTest
{

namespace
{

using Morvo::DataModel::GUIWidgets::CGUISysActionButton;
using Morvo::DataModel::GUIWidgets::CGUISysParamCheckBox;
using Morvo::DataModel::GUIWidgets::CGUISysParamDropDownList;

// SYS, inside a system element, records the element's native widget.
struct SystemWidgetElementsTest : ElementsFixture
{
    SystemWidgetElementsTest()
    {
        // GetCurrentParent is asked while the enclosing element is still open, so SYS must sit
        // inside the element under test. Placed after the closing tag, it would see a different
        // parent.
        const auto record = [this](const IConstNamedAttributes&)
        {
            // The pre-parse pass has no widgets.
            if (Morvo::GUI::IWidget* widget = skin.handler->GetCurrentParent().widget)
                native.push_back(widget);
            return true;
        };
        // Widgets are appended in document order, which makes the position of a SYS tag the index
        // given to Native.
        skin.Define("SYS", record);
        // Gives the model the two actions that the buttons refer to as "first" and "second". They
        // go in during the first pass, so they are already present when the second pass builds the
        // buttons.
        skin.Define("ADD_ACTIONS",
                    [this](const IConstNamedAttributes&)
                    {
                        Morvo::AppEngine::ISkinModel& model = skin.data.GetSkinModel();
                        // Both passes read the element; the model keeps the first.
                        if (std::exchange(added, true))
                            return true;
                        // The actions point at commands that are members of this fixture, so the
                        // commands have to outlive the model. The && stops at the first failed add
                        // and passes that failure on as the tag's result.
                        return model.AddObject("first",
                                               static_cast<Morvo::DataModel::IConstAction*>(
                                                   new Morvo::DataModel::Objects::CAction(&runFirst)),
                                               nullptr, 1) &&
                               model.AddObject("second",
                                               static_cast<Morvo::DataModel::IConstAction*>(
                                                   new Morvo::DataModel::Objects::CAction(&runSecond)),
                                               nullptr, 1);
                    });
    }
    // The order is spelled out because implicit destruction would run the other way: window is
    // declared before skin, so it would outlive the skin and its handler.
    ~SystemWidgetElementsTest() override
    {
        // Disconnecting comes first, while the window and its buttons still exist, because this
        // step takes the buttons out of the window's default button manager. It may be the second
        // call, since the button test also disconnects.
        skin.data.Disconnect();
        // A button opened into the window became its content: the window
        // goes first, as a skin's own windows do.
        window.reset();
        skin.handler.reset();
        skin.data.Clear();
    }
    bool Load(const std::string& body)
    {
        const std::string text = "<SKIN>" + body + "</SKIN>";
        // The pre-parse pass. A failure here is recorded but does not stop the load; the caller
        // only receives the result of the second pass, which creates the widgets.
        EXPECT_TRUE(skin.Parse(text, true));
        const bool result = skin.Parse(text);
        return result;
    }
    template <class W>
    W* Native(size_t i)
    {
        // Null covers both an index past the recorded widgets and a widget of another type, so
        // tests assert the pointers before using them.
        return i < native.size() ? dynamic_cast<W*>(native[i]) : nullptr;
    }

    int first = 0;
    int second = 0;
    bool added = false;
    // The commands only count their runs, which lets a test tell which of the two buttons was
    // pressed. They are declared ahead of skin so that they are destroyed after it.
    Morvo::GUI::CFunctionCommand runFirst{[this]
                                          {
                                              ++first;
                                          }};
    Morvo::GUI::CFunctionCommand runSecond{[this]
                                           {
                                               ++second;
                                           }};
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 400, 300});
    std::unique_ptr<Morvo::GUI::CFrameWindow> window = std::make_unique<Morvo::GUI::CFrameWindow>();
    SkinHarness skin;
    std::vector<Morvo::GUI::IWidget*> native;
};

} // namespace

TEST_F(SystemWidgetElementsTest, SizesDefaultToTheNaturalSizeAndNegativesBecomeZero)
{
    ASSERT_TRUE(Load(
        "<PARAM id=\"on\" type=\"boolean\"/><PARAM id=\"mode\" type=\"integer\" max=\"3\"/>"
        "<SYSTEM_PARAM_CHECKBOX param_id=\"on\"><SYS/></SYSTEM_PARAM_CHECKBOX>"
        "<SYSTEM_PARAM_CHECKBOX param_id=\"on\" width=\"-5\" height=\"30\" button_style=\"true\">"
        "<SYS/></SYSTEM_PARAM_CHECKBOX>"
        "<SYSTEM_PARAM_DROPDOWN_LIST param_id=\"mode\" width=\"90\"><SYS/></SYSTEM_PARAM_DROPDOWN_LIST>"));
    auto* natural = Native<CGUISysParamCheckBox>(0);
    auto* narrow = Native<CGUISysParamCheckBox>(1);
    auto* list = Native<CGUISysParamDropDownList>(2);
    ASSERT_TRUE(natural && narrow && list);
    // The natural size is taken from a checkbox built directly on the model's not-found parameter,
    // so no pixel numbers are fixed here. It also means the size may not depend on which parameter
    // is bound.
    CGUISysParamCheckBox reference(*skin.data.GetSkinModel().GetNotFoundParam());
    EXPECT_EQ(natural->GetSize(), reference.GetSize());
    // Width -5 is raised to 0 while height 30 is kept, so a negative value does not fall back to
    // the natural size as a missing one does.
    EXPECT_EQ(narrow->GetSize(), Morvo::Core::C2DSize(0, 30));
    EXPECT_EQ(list->GetSize().width, 90);
    EXPECT_EQ(natural->GetController().GetParam(), skin.data.GetSkinModel().GetObjects().GetParam("on"));
    EXPECT_EQ(list->GetController().GetParam(), skin.data.GetSkinModel().GetObjects().GetParam("mode"));
}

TEST_F(SystemWidgetElementsTest, DefaultButtonOfTheWindowIsPressedByEnterAndFollowsTheFocus)
{
    // The native window has to exist before loading, because the test expects the buttons to be
    // created at once inside it.
    ASSERT_TRUE(window->CreateNativeWindow(host));
    CSkinUIElementsHandler::CHandlerState state;
    // Makes the window the outermost parent for the parse, so that top-level buttons open in it
    // and register with its default button manager.
    state.parent.window = window.get();
    skin.handler->SetDefaultSettings(state);
    ASSERT_TRUE(Load("<ADD_ACTIONS/>"
                     "<SYSTEM_ACTION_BUTTON action=\"first\"><SYS/></SYSTEM_ACTION_BUTTON>"
                     "<SYSTEM_ACTION_BUTTON action_id=\"second\" default_button=\"true\"><SYS/>"
                     "</SYSTEM_ACTION_BUTTON>"));
    auto* one = Native<CGUISysActionButton>(0);
    auto* two = Native<CGUISysActionButton>(1);
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(one->IsCreated() && two->IsCreated());
    Morvo::GUI::CDefaultButtonManager& manager = window->GetDefaultButtonManager();
    EXPECT_EQ(manager.GetDefaultButton(), two);
    // Enter goes to the window and not to a button, so the press can only reach the second button
    // through the manager.
    ws::send(window->GetHandle(), ws::msg::key_down, ws::key::enter, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);

    // Focus takes the default role away from the button marked in the skin, so the next Enter runs
    // the first action.
    one->SetFocus(true);
    EXPECT_EQ(manager.GetDefaultButton(), one);
    ws::send(window->GetHandle(), ws::msg::key_down, ws::key::enter, 1);
    EXPECT_EQ(first, 1);

    // Unloading lets go of the buttons the manager knew.
    skin.data.Disconnect();
    EXPECT_FALSE(manager.IsRegistered(*one));
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
}

} // namespace ElementsTest
