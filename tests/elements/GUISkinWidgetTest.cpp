/*
 * Tests the widget that runs a skin inside a host window: loading with its message boxes, the
 * host's opacity, state kept over a destroyed window, change events and the model's command queue.
 * A test loads a skin from text, acts through the widget or the model's objects, and checks the
 * result. Posted results appear only after the session is pumped, and queued model commands run as
 * the clock is advanced. Listeners live on the test's stack, so each test removes its own before
 * it returns.
 */
#include "SkinWidgetTestSupport.h"

#include "core/serialization/CMemDataObject.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/WindowFunctions.h"

#include "ws/codes.h"
#include "ws/window.h"

namespace ElementsTest
{

namespace
{

using GUISkinWidgetTest = SkinWidgetFixture;

// A persistent parameter the tests move.
const char* const kParamSkin = "<SKIN><PARAM id=\"p\" max=\"1\" persistent=\"true\"/>"
                               "<PARAM id=\"q\" max=\"1\" persistent=\"true\"/></SKIN>";

bool IsLayered(ws::WindowId window)
{
    return (ws::ex_style(window) & ws::ex_styles::layered) != 0;
}

TEST_F(GUISkinWidgetTest, WarningsLoadAndErrorsFailTheCreation)
{
    struct Case
    {
        // Used as a format string: "%s" is where the element that causes a warning goes. A skin
        // without it is loaded as it stands.
        const char* skin;
        bool created;
        // Null when no message box may appear.
        const char* box;
    };
    const char* const warning = "<REPEAT count=\"1\" index_list=\"a\"></REPEAT>";
    // A warning alone shows a box but the skin loads, and "show_warnings" set to false drops the
    // box. The third skin has a warning and an error, and shows a single box, the one for the
    // error.
    const Case cases[] = {
        {"<SKIN>%s</SKIN>", true, "SKML Warning"},
        {"<SKIN show_warnings=\"false\">%s</SKIN>", true, nullptr},
        {"<SKIN right_click_action=\"nowhere\">%s</SKIN>", false, "SKML Loading Error"},
        {"<SKIN/>", true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skin);
        // Must come before Load, which shows the box while it runs.
        if (c.box)
            session.responder().expect_message_box().caption(c.box).answer(ws::answer::ok);
        char skin[200];
        std::snprintf(skin, sizeof skin, c.skin, warning);
        EXPECT_EQ(Load(skin), c.created);
        EXPECT_EQ(widget->IsLoaded(), c.created);
        widget->Destroy();
        EXPECT_FALSE(widget->IsLoaded());
    }
    // Two of the four cases show a box; a larger number would mean that a case without a caption
    // showed one as well.
    EXPECT_EQ(session.responder().message_boxes().size(), 2u);
}

TEST_F(GUISkinWidgetTest, OpacityMapsOntoTheHostAlpha)
{
    ASSERT_TRUE(Load("<SKIN window.opacity=\"0\"/>"));
    EXPECT_TRUE(IsLayered(host));
    // Opacity 0 becomes alpha 35 and not 0, so the host never vanishes entirely. The widget still
    // reports the 0.0 it was given, not a value worked back from the alpha.
    EXPECT_EQ(ws::alpha(host), std::optional<uint8_t>(35));
    EXPECT_EQ(widget->GetWindowOpacity(), 0.0);

    int changes = 0;
    Morvo::GUI::CFunctionCommand count([&changes] { ++changes; });
    widget->GetWindowOpacityChangedEvent().AddListener(count);
    widget->SetWindowOpacity(1.0);
    // At full opacity the layered style is taken off the host altogether.
    EXPECT_FALSE(IsLayered(host));
    EXPECT_EQ(widget->GetWindowOpacity(), 1.0);
    // Setting the value it already has raises no event, so the count stays at 1.
    widget->SetWindowOpacity(1.0);
    EXPECT_EQ(changes, 1);
    widget->GetWindowOpacityChangedEvent().RemoveListener(&count);
}

TEST_F(GUISkinWidgetTest, TheHostGetsItsLayeredStyleBackAfterDestroy)
{
    // Each pass makes the widget turn the style round: opacity 1 removes it from a layered host,
    // and 0.5 adds it to a plain one. Destroy must then put back what was there before.
    for (const bool layeredBefore : {true, false})
    {
        SCOPED_TRACE(layeredBefore);
        Morvo::GUI::SetWindowExStyleBits(host, ws::ex_styles::layered, layeredBefore);
        if (layeredBefore)
            ws::set_alpha(host, 128);
        ASSERT_TRUE(Load(layeredBefore ? "<SKIN window.opacity=\"1\"/>" : "<SKIN window.opacity=\"0.5\"/>"));
        EXPECT_NE(IsLayered(host), layeredBefore);
        widget->Destroy();
        EXPECT_EQ(IsLayered(host), layeredBefore);
    }
}

TEST_F(GUISkinWidgetTest, ARecreatedWindowStartsFromTheSavedState)
{
    ASSERT_TRUE(Load(kParamSkin));
    Param("p")->SetValue(0.7);
    widget->Destroy();
    ASSERT_TRUE(widget->Create(hostWidget));
    // The parameter is looked up again because the skin was unloaded with the old window and
    // loaded anew with this one.
    ASSERT_NE(Param("p"), nullptr);
    EXPECT_DOUBLE_EQ(Param("p")->GetValue(), 0.7);
}

TEST_F(GUISkinWidgetTest, SerializeWithoutAWindowWritesTheSavedState)
{
    ASSERT_TRUE(Load(kParamSkin));
    Param("p")->SetValue(0.4);
    widget->Destroy();

    Morvo::Serialization::CMemDataObject record;
    // The widget has no window or loaded skin here, so the record comes from the state that was
    // kept when the window was destroyed.
    ASSERT_TRUE(widget->SerializeTo(record));
    int version = 0;
    EXPECT_TRUE(record.ReadInt("version", version));
    EXPECT_EQ(version, 2);

    Morvo::AppEngine::CGUISkinWidget other;
    // The state is read before this widget has a skin. It is held until the creation below loads
    // one with the same parameter ids, and is applied then.
    EXPECT_TRUE(other.DeSerializeFrom(record));
    ASSERT_TRUE(other.CreateWithSkin(hostWidget, folder.Write("other.skml", kParamSkin).c_str(), true));
    EXPECT_DOUBLE_EQ(other.GetSkinUI().GetSkinModel().GetObjects().GetParam("p")->GetValue(), 0.4);
}

TEST_F(GUISkinWidgetTest, RightClickAndControlClickRunTheAction)
{
    ASSERT_TRUE(Load("<SKIN light_mode=\"false\" right_click_action=\"go\"><ACTION id=\"go\" type=\"Count\"/>"
                     "</SKIN>"));
    ws::test::Pointer pointer(widget->GetHandle());
    pointer.move_to({5, 5}).click(ws::input::Button::right);
    EXPECT_EQ(actions.runs, 1);
    // A plain left click leaves the count at 1. The same click with Control held counts as a right
    // click and makes it 2.
    pointer.click();
    EXPECT_EQ(actions.runs, 1);
    ws::input::key(ws::key::control, true);
    pointer.click();
    ws::input::key(ws::key::control, false);
    session.pump();
    EXPECT_EQ(actions.runs, 2);
}

TEST_F(GUISkinWidgetTest, OverlappingGesturesGiveOneStateChange)
{
    ASSERT_TRUE(Load(kParamSkin));
    int changes = 0;
    Morvo::GUI::CFunctionCommand count([&changes] { ++changes; });
    widget->GetStateChangedEvent().AddListener(count);
    Morvo::DataModel::ICaptureParam* p = Param("p");
    Morvo::DataModel::ICaptureParam* q = Param("q");
    // Registering the parameters is what lets the widget follow when their gestures begin and end.
    widget->GetSkinUI().AddCaptureSource(p);
    widget->GetSkinUI().AddCaptureSource(q);

    p->BeginCapture();
    q->BeginCapture();
    p->SetValue(0.2);
    q->SetValue(0.3);
    // The gesture on q is still open, so nothing is reported yet. The end of the last open gesture
    // reports both changes as one.
    p->EndCapture();
    EXPECT_EQ(changes, 0);
    q->EndCapture();
    EXPECT_EQ(changes, 1);

    // A gesture that moves no value is no change, so the count stays at 1.
    p->BeginCapture();
    p->EndCapture();
    EXPECT_EQ(changes, 1);
    widget->GetStateChangedEvent().RemoveListener(&count);
}

TEST_F(GUISkinWidgetTest, ModelChangesArePostedToTheGUIThread)
{
    ASSERT_TRUE(Load(kParamSkin));
    int changes = 0;
    Morvo::GUI::CFunctionCommand count([&changes] { ++changes; });
    widget->GetModelChangedEvent().AddListener(count);
    Param("p")->SetValue(0.9);
    // Nothing is heard inside SetValue itself; the listener runs when the session handles the
    // posted event.
    EXPECT_EQ(changes, 0);
    session.pump();
    EXPECT_EQ(changes, 1);
    widget->GetModelChangedEvent().RemoveListener(&count);
}

TEST_F(GUISkinWidgetTest, CommandsQueuedForTheModelGoUnrunAtUnload)
{
    ASSERT_TRUE(Load(kParamSkin));
    int deletions = 0;
    // The queue takes over the command, and the counter tells when it is deleted. Unloading
    // deletes it without running it.
    Model().GetThreadInvoker()->Post(new LoggedCommand(lookupLog, "late", &deletions), true);
    widget->Destroy();
    EXPECT_EQ(deletions, 1);
    // Gives a timer that was left behind the time to run the command, which would then show in the
    // log.
    session.advance(200);
    EXPECT_EQ(lookupLog.GetEntryCount(), 0);
}

// A skin that asked for the threaded timer leaves the next one, which did
// not, on the window's timer: its model queue runs as the clock moves.
// (Asked for after the load, so that no timer thread starts here.)
TEST_F(GUISkinWidgetTest, TheRefreshPriorityGoesWithItsSkin)
{
    ASSERT_TRUE(Load("<SKIN/>"));
    widget->SetRefreshPriority(2);
    EXPECT_EQ(widget->GetSkinUI().GetRefreshPriority(), 2);
    widget->SetSkinFile(folder.Write("plain.skml", "<SKIN/>").c_str());
    ASSERT_TRUE(widget->IsCreated());
    EXPECT_EQ(widget->GetSkinUI().GetRefreshPriority(), 0);
    int deletions = 0;
    Model().GetThreadInvoker()->Post(new LoggedCommand(lookupLog, "ran", &deletions), true);
    // Only the clock moves here, so the command can run only if the window's timer serves the
    // queue.
    session.advance(200);
    EXPECT_EQ(lookupLog.GetEntryCount(), 1);
}

TEST_F(GUISkinWidgetTest, ASkinWithoutSizeGetsTwentyByTwenty)
{
    ASSERT_TRUE(Load("<SKIN/>"));
    EXPECT_EQ(widget->GetSize(), Morvo::Core::C2DSize(20, 20));
}

TEST_F(GUISkinWidgetTest, TheWidgetAndTheModelQueueArePublished)
{
    ASSERT_TRUE(Load("<SKIN/>"));
    Morvo::Runtime::IDynamicObject* self = Model().GetObjects().GetDynamicObject("morvoUI.widget", false);
    ASSERT_NE(self, nullptr);
    // The cast does not adjust the address, so the object has to hand out the address of the
    // IWidget part itself. The static_cast on the other side finds that same part of the widget.
    EXPECT_EQ(
        reinterpret_cast<Morvo::GUI::IWidget*>(self->GetInterface("{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}")),
        static_cast<Morvo::GUI::IWidget*>(widget.get()));
    EXPECT_NE(Model().GetObjects().GetDynamicObject("morvoUI.model_thread", false), nullptr);
}

TEST_F(GUISkinWidgetTest, SetSkinFileReloadsUnderTheParent)
{
    ASSERT_TRUE(Load("<SKIN name=\"first\"/>"));
    // On a widget that has a window, a new skin file is loaded at once and the window stands again
    // under the same parent, with no call to Create.
    widget->SetSkinFile(folder.Write("second.skml", "<SKIN name=\"second\"/>").c_str());
    EXPECT_TRUE(widget->IsCreated());
    EXPECT_STREQ(widget->GetName(), "second");
}

} // namespace

} // namespace ElementsTest
