/*
 * Checks how the load action and its editor window follow the skin's parameters, and how the
 * window writes back to them. The show parameter opens and closes the window, x and y place it and
 * are rewritten when it is moved, and the alive parameter holds back showing and placing. Closing,
 * replacing and removing a plug-in differ in what they keep: the window object, the stored
 * position or neither.
 */
#include "LoadPluginEditorTestSupport.h"

#include "gui/widgets/WindowFunctions.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace PluginHostUiTests
{
namespace
{

using Morvo::Audio::PluginHost::CPluginEditorWindow;
using Morvo::Core::C2DPoint;

using LoadPluginEditorTest = EditorActionFixture;

// Integer division drops half a pixel, hence the tolerance of 1 where centres are compared.
int CenterX(const ws::Rect& r)
{
    return (r.left + r.right) / 2;
}
int CenterY(const ws::Rect& r)
{
    return (r.top + r.bottom) / 2;
}

TEST_F(LoadPluginEditorTest, PlacementFollowsThePositionParameters)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        double x, y;
        // Expected outer top-left; centred on the host window when unset.
        bool centred;
        // Where centred is false, -1 and -2 are markers and not coordinates: -1 expects the window
        // to be held at the left and bottom edges, -2 checks the right edge alone.
        int left, top;
    };
    // The screen is 1920 x 1080; the window's outer size is read back.
    const Case cases[] = {
        {"no stored position", 9999999, 9999999, true, 0, 0},
        {"stored", 300, 200, false, 300, 200},
        {"far off to the left and below", -50000, 70000, false, -1, -1},
        {"not a number", nan, 200, true, 0, 0},
        {"infinite", infinity, -infinity, true, 0, 0},
        {"beyond any int", 1e300, 200, false, -2, -2},
    };
    // Parameters that take anything, as a broken skin or state may give.
    CRawParamObject& x = rawX;
    CRawParamObject& y = rawY;
    rawConnect.raw = {{"x", &x}, {"y", &y}};
    CLoadAudioPluginAction& action = MakeWith(EditorAttributes(), rawConnect);
    PutEdited("Synth");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Closed before the parameters change, so each case tests the placement done on opening
        // and not a move of a window already shown.
        Show(false);
        x.param.SetValue(c.x);
        y.param.SetValue(c.y);
        Show(true);
        CPluginEditorWindow* window = action.GetEditorWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsCreated());
        EXPECT_TRUE(window->IsShown());
        const ws::Rect outer = Outer(*window);
        const int w = outer.right - outer.left;
        const int h = outer.bottom - outer.top;
        if (c.centred)
        {
            EXPECT_LE(std::abs(CenterX(outer) - 300), 1);
            // The centred cases ignore both stored values: with x not a number, a valid y of 200
            // is dropped too.
            EXPECT_LE(std::abs(CenterY(outer) - 250), 1);
        }
        else if (c.left == -1)
        {
            // Half of the window stays on the screen.
            EXPECT_EQ(outer.left, -w / 2);
            // A window 340 high, for example, would have its top at 1080 - 170 = 910.
            EXPECT_EQ(outer.top, 1080 - h / 2);
        }
        else if (c.left == -2)
            EXPECT_EQ(outer.left, 1920 - w / 2);
        else
        {
            EXPECT_EQ(outer.left, c.left);
            EXPECT_EQ(outer.top, c.top);
        }
    }
}

TEST_F(LoadPluginEditorTest, WhileNotAliveTheWindowOpensHiddenAndUnplaced)
{
    // Lowered before the action is made, so that it connects to a model that is not alive.
    Param("alive")->SetValue(0.0);
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    PutEdited("Synth");
    Param("x")->SetValue(300);
    Param("y")->SetValue(200);
    Show(true);
    CPluginEditorWindow* window = action.GetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsCreated());
    EXPECT_FALSE(window->IsShown());
    // Shows only that the stored x was not applied; where an unplaced window lands is left open.
    EXPECT_NE(Outer(*window).left, 300);

    // Raising the flag is enough: the window already created is shown and moved to the stored
    // place without another change of the show parameter.
    Param("alive")->SetValue(1.0);
    session.pump();
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Outer(*window).left, 300);
    EXPECT_EQ(Outer(*window).top, 200);
}

TEST_F(LoadPluginEditorTest, TheTitleReadsLoadingThenThePrefixAndTheNames)
{
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    CEditedPlugin& plugin = PutEdited("Synth");
    std::string whileOpening;
    plugin.editor.whileOpening = [&]
    {
        // Runs inside the editor's Open, so the action must already hand out its window at that
        // point.
        whileOpening = Title(*action.GetEditorWindow());
    };
    Param("show")->SetValue(1.0);
    EXPECT_EQ(whileOpening, "Loading...");
    EXPECT_EQ(Title(*action.GetEditorWindow()), "Host: Synth");
    EXPECT_EQ(plugin.editor.parent, action.GetEditorWindow()->GetContent()->GetHandle());

    // The custom name goes before the product name, and the title changes while the window is
    // open.
    String("custom")->SetValue("Mine");
    EXPECT_EQ(Title(*action.GetEditorWindow()), "Host: Mine / Synth");
    // Opening again passes through the loading title, so the full title has to be built anew.
    Param("show")->SetValue(0.0);
    Param("show")->SetValue(1.0);
    EXPECT_EQ(Title(*action.GetEditorWindow()), "Host: Mine / Synth");
}

TEST_F(LoadPluginEditorTest, MovingWritesBothPositionsOnceAndClosingClearsTheFlagOnly)
{
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    CEditedPlugin& plugin = PutEdited("Synth");
    Param("show")->SetValue(1.0);
    CPluginEditorWindow& window = *action.GetEditorWindow();
    // These listeners live on the stack and are removed right after the pump, so they count just
    // the one move and are not left registered when they die.
    CCountingCommand xWrites, yWrites;
    Param("x")->GetValueChangedEvent()->AddListener(xWrites);
    Param("y")->GetValueChangedEvent()->AddListener(yWrites);
    Morvo::GUI::MoveWindowTo(window.GetHandle(), C2DPoint(640, 360));
    session.pump();
    Param("x")->GetValueChangedEvent()->RemoveListener(&xWrites);
    Param("y")->GetValueChangedEvent()->RemoveListener(&yWrites);
    // A single run each: moving the window must not write x or y again in answer to its own
    // change.
    EXPECT_EQ(xWrites.runs, 1);
    EXPECT_EQ(yWrites.runs, 1);
    EXPECT_EQ(Param("x")->GetValue(), 640.0);
    EXPECT_EQ(Param("y")->GetValue(), 360.0);
    EXPECT_EQ(Outer(window).left, 640);
    EXPECT_EQ(Outer(window).top, 360);

    ws::test::close(window.GetHandle());
    session.pump();
    EXPECT_EQ(Param("show")->GetValue(), 0.0);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(plugin.editor.isOpen);
    // The close box clears the show flag but leaves the plug-in loaded and the position stored.
    EXPECT_TRUE(action.IsPluginLoaded());
    EXPECT_FALSE(action.IsEditorShown());

    Param("show")->SetValue(1.0);
    // The same window object is used again, and it returns to the place that x and y kept.
    EXPECT_EQ(action.GetEditorWindow(), &window);
    EXPECT_TRUE(plugin.editor.isOpen);
    EXPECT_EQ(Outer(window).left, 640);
    EXPECT_EQ(Outer(window).top, 360);
}

TEST_F(LoadPluginEditorTest, ANewPluginOpensInTheSameWindowAndRemovalForgetsThePlace)
{
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    CEditedPlugin& first = PutEdited("First");
    Param("show")->SetValue(1.0);
    CPluginEditorWindow* window = action.GetEditorWindow();
    ASSERT_NE(window, nullptr);
    Morvo::GUI::MoveWindowTo(window->GetHandle(), C2DPoint(50, 60));
    session.pump();

    // Replacing the plug-in while the editor is shown opens the new one at once, without a change
    // of the show parameter.
    CEditedPlugin& second = PutEdited("Second", {150, 100});
    EXPECT_EQ(action.GetEditorWindow(), window);
    EXPECT_TRUE(window->IsCreated());
    EXPECT_TRUE(second.editor.isOpen);
    EXPECT_EQ(window->GetClientSize(), Morvo::Core::C2DSize(150, 100));
    EXPECT_EQ(Title(*window), "Host: Second");
    (void)first;

    // A value without a plug-in stands for removal. Unlike closing, it drops the window object and
    // puts x and y back to 9999999, the value that the placement test lists as no stored position.
    Property("dsp.input_property3").SetValue(CFakePluginValue());
    EXPECT_EQ(action.GetEditorWindow(), nullptr);
    EXPECT_EQ(Param("x")->GetValue(), 9999999.0);
    EXPECT_EQ(Param("y")->GetValue(), 9999999.0);
    EXPECT_EQ(Param("show")->GetValue(), 0.0);
}

TEST_F(LoadPluginEditorTest, APluginWithoutEditorAndWithoutGenericSkinShowsNoWindow)
{
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    // The plug-in from Load returns a null editor, so there is nothing to open.
    Load("Plain", 2);
    Param("show")->SetValue(1.0);
    // The window object is made all the same; what must be missing is its native window and the
    // timer.
    ASSERT_NE(action.GetEditorWindow(), nullptr);
    EXPECT_FALSE(action.GetEditorWindow()->IsCreated());
    EXPECT_EQ(action.GetEditorWindow()->GetIdleTimer(), nullptr);
}

TEST_F(LoadPluginEditorTest, TheWindowFollowsTheSkinIntoAnotherHostWindow)
{
    CLoadAudioPluginAction& action = Make(EditorAttributes());
    PutEdited("Synth");
    Show(true);
    CPluginEditorWindow& window = *action.GetEditorWindow();
    EXPECT_EQ(ws::owner(window.GetHandle()), host);

    const ws::WindowId other = ws::test::make_host_window(ws::Rect{600, 100, 900, 400}, "other");
    Morvo::GUI::SetChildWindowParent(widget.GetHandle(), other);
    // The repaint request and the pump give the action a chance to notice the new host before the
    // owner is checked.
    widget.InvalidateAll();
    session.pump();
    EXPECT_EQ(ws::owner(window.GetHandle()), other);
}

} // namespace
} // namespace PluginHostUiTests
