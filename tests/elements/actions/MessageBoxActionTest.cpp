/*
 * Checks the message box action: which buttons it shows, which result it writes, and which further
 * action it runs. A responder replaces the session's own for each test and, while the modal window
 * is up, notes the button labels and then clicks one or closes the window. Small adding actions
 * make it visible which button's action was run, because each adds a different amount to a shared
 * total.
 */
#include "ActionsTestSupport.h"

#include "elements/actions/CShowMessageBoxAction.h"

#include <cstdlib>

namespace ActionsTest
{
namespace
{

using namespace Morvo::AppEngine;

// Notes the buttons of the first modal window, then presses the button at
// `press` (from the left) or closes the window when it is -1.
class ButtonsResponder final : public ws::Responder
{
public:
    // Plain system message boxes are not under test here and get the default answer for their
    // type.
    int message_box(const ws::MessageBoxRequest& request) override
    {
        return ws::default_answer(request.type);
    }
    bool on_modal_idle(const ws::ModalView& view, ws::Actions& actions) override
    {
        std::vector<int> ids;
        // Cleared on each call, so labels describes the latest modal view and not a sum of
        // several.
        labels.clear();
        for (const ws::ControlView& control : view.controls)
            if (control.class_name == "Button")
            {
                ids.push_back(control.id);
                labels.push_back(control.text);
            }
        // The index counts only controls of class "Button", in the order of the view. A press
        // beyond the last button closes the window just as -1 does.
        if (press >= 0 && press < static_cast<int>(ids.size()))
            actions.click(ids[press]);
        else
            actions.close();
        return true;
    }

    int press = -1;
    std::vector<std::string> labels;
};

// Adds its "add" attribute to a counter when run.
class AddingAction final : public ICustomAction
{
public:
    // Holds a reference to the counter, so the counter must outlive the action.
    AddingAction(int& total, int add) : m_total(total), m_add(add) {}
    Morvo::Core::IMessageLog* SetMessageLog(Morvo::Core::IMessageLog*) override { return nullptr; }
    bool Connect(Morvo::AppEngine::IAppModelConnect&) override { return true; }
    void Disconnect() override {}
    void Execute() override { m_total += m_add; }

private:
    int& m_total;
    int m_add;
};

// Reads the amount once when the action is created; a missing "add" attribute counts as 0. Its
// counter must outlive both the factory and the actions it makes.
class AddingActionFactory final : public ICustomActionFactory
{
public:
    explicit AddingActionFactory(int& total) : m_total(total) {}
    void SetMessageLog(Morvo::Core::IMessageLog*) override {}
    ICustomAction* Create(const Morvo::Containers::IConstNamedAttributes& attributes) override
    {
        const char* add = attributes.GetValue("add");
        return new AddingAction(m_total, add ? std::atoi(add) : 0);
    }

private:
    int& m_total;
};

struct MessageBoxActionTest : ActionsFixture
{
    MessageBoxActionTest() { ws::set_responder(&responder); }
    // The session's responder is put back before the member responder is destroyed, so the window
    // system is not left with a dangling pointer.
    ~MessageBoxActionTest() override { ws::set_responder(&session.responder()); }

    CShowMessageBoxActionFactory factory;
    ButtonsResponder responder;
};

TEST_F(MessageBoxActionTest, ButtonsStopAtTheFirstMissingLabel)
{
    // There is no button1, so the labels of button2 and button3 are ignored and only "Yes"
    // appears. Pressing it writes its index 0 over the default 3.
    auto action = Make(factory, {{"title", "T"},
                                 {"button0", "Yes"},
                                 {"button2", "Later"},
                                 {"button3", "Never"},
                                 {"result_param_id", "result"}});
    responder.press = 0;
    action->Execute();
    EXPECT_EQ(responder.labels, (std::vector<std::string>{"Yes"}));
    EXPECT_EQ(Param("result")->GetValue(), 0.0);
}

TEST_F(MessageBoxActionTest, ClosingWithoutAButtonUsesCloseButton)
{
    struct Case
    {
        const char* closeButton; // null: absent
        double result;
    };
    // Without close_button the result is -1, "button1" gives 1, and "button9", which has no label
    // here, gives -1 again.
    for (const Case& c : {Case{nullptr, -1.0}, Case{"button1", 1.0}, Case{"button9", -1.0}})
    {
        Attributes attributes{
            {"title", "T"}, {"button0", "A"}, {"button1", "B"}, {"result_param_id", "result"}};
        if (c.closeButton)
            attributes.emplace_back("close_button", c.closeButton);
        auto action = Make(factory, attributes);
        // Reset in each round, so a result left by the round before cannot satisfy the check.
        Param("result")->SetValue(3.0);
        responder.press = -1;
        action->Execute();
        EXPECT_EQ(Param("result")->GetValue(), c.result) << (c.closeButton ? c.closeButton : "absent");
    }
}

TEST_F(MessageBoxActionTest, ThePressedButtonRunsItsAction)
{
    // Declared before the skin that holds the adding actions, so it is destroyed after them.
    int total = 0;
    ElementsTest::SkinHarness other;
    other.data.GetSkinModel().GetReferencedObjects()->AddExposedPath("*");
    // The type "Add" must be registered before the parse that uses it in its ACTION elements.
    other.handler->GetModelFactory().RegisterCustomActionFactory("Add", new AddingActionFactory(total), true);
    ASSERT_TRUE(other.Parse("<SKIN><ACTION id=\"a0\" type=\"Add\" add=\"1\"/>"
                            "<ACTION id=\"a1\" type=\"Add\" add=\"10\"/></SKIN>"));
    // Buttons find their actions by id through this connection, so it leads to the second skin and
    // not to the fixture's own. It is declared before the action and so outlives it.
    TestModelConnect otherConnect(other.data.GetSkinModel().GetObjects(), &other.timers);
    Morvo::Containers::CNamedAttributes map;
    for (const auto& [name, value] : Attributes{{"title", "T"},
                                                {"button0", "A"},
                                                {"button0_action_id", "a0"},
                                                {"button1", "B"},
                                                {"button1_action_id", "a1"},
                                                {"close_button", "button1"}})
        map.SetValue(name.c_str(), value.c_str());
    std::unique_ptr<ICustomAction> action(factory.Create(map));
    EXPECT_TRUE(action->Connect(otherConnect));

    // Pressing button 0 runs a0 and adds 1. Closing the window then counts as button1, which runs
    // a1 and adds 10, so the total is 11.
    responder.press = 0;
    action->Execute();
    responder.press = -1;
    action->Execute();
    EXPECT_EQ(total, 11);
}

TEST_F(MessageBoxActionTest, MissingButtonActionsCountAgainstConnect)
{
    bool connected = true;
    // The id "none" belongs to a shown button and is reported. The id "x" is not, because button1
    // has no label.
    auto action = Make(factory, {{"button0", "A"}, {"button0_action_id", "none"}, {"button1_action_id", "x"}},
                       &connected);
    EXPECT_FALSE(connected);
    EXPECT_EQ(Logged(0), (ElementsTest::Texts{"none: Unknown identifier (object does not exist)."}));
}

} // namespace
} // namespace ActionsTest
