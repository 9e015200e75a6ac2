/*
 * Tests the canvas element, which paints its area by running a render script, and covers when it
 * is skipped, when it fails, what it draws and how its action repaints it. Load runs a pre-parse
 * that only notes referenced names, then parses the real skin from a file beside the script s.as.
 * The render script leaves a trace through Mark, which Evaluate reads back from the engine, while
 * PixelAt reads the painted window found by PROBE. The light widget tree has to stand before a
 * load, since the handler's defaults make it the parent of the top-level elements.
 */
#include "ElementsTestSupport.h"

#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "gui/windows/CFrameWindow.h"
#include "script/CASEngine.h"
#include "script/model/CASAppScriptEngine.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

#include "datamodel/binding/IConstAction.h"

namespace ElementsTest
{

namespace
{

// The script every canvas skin loads: a render script calls Mark with its
// id to show it ran.
constexpr const char* kCanvasScript = "double runs = 0; string drawn;\n"
                                      "void Mark(const string &in who) { drawn = who; runs += 1; }\n";

// Written for use inside a double-quoted attribute, hence the escaped quotes. It fills 20 by 10,
// the size the tests give the canvas.
constexpr const char* kRedRectangle =
    "Mark(&quot;this&quot;); Mv::Graphics::Context@ g = Mv::Graphics::GetCurrentContext();"
    " g.source.SetRGB(1, 0, 0); g.path.Rectangle(0, 0, 20, 10); g.FillPath();";

// Skins read from files next to the script; the canvas sits in a window
// shown at load, found through PROBE.
struct CanvasFixture : ElementsFixture
{
    CanvasFixture()
    {
        root = new Morvo::GUI::LightWidgets::CGraphicsLightWidget(
            new Morvo::Graphics::C2DEmptyGraphics(true, true), true);
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        CSkinUIElementsHandler::CHandlerState state;
        state.parent.host = root;
        state.parent.widget = adapter.get();
        // Must come before a load, or top-level elements would have no host to join.
        skin.handler->SetDefaultSettings(state);
        folder.Write("s.as", kCanvasScript);
        skin.Define("PROBE",
                    [this](const IConstNamedAttributes&)
                    {
                        window = skin.handler->GetCurrentParent().window;
                        probedHost = skin.handler->GetCurrentParent().host;
                        return true;
                    });
    }
    ~CanvasFixture() override
    {
        // The skin's data is cleared while the handler and the widget tree still exist; the
        // handler goes after it.
        skin.data.Clear();
        skin.handler.reset();
    }

    // The reference elements go into the pre-parse alone, so a name counts as referenced without
    // adding a widget to the skin under test. With no names the pre-parse reads an empty skin.
    bool Load(const std::string& body, const Texts& names = {})
    {
        std::string refs;
        for (const std::string& name : names)
            refs += "<PARAM_TEXT param_id=\"" + name + "\"/>";
        EXPECT_TRUE(skin.Parse("<SKIN>" + refs + "</SKIN>", true));
        return skin.ParseFile(folder.Write("skin.xml", "<SKIN>" + body + "</SKIN>"));
    }
    // Returns -1 when no engine has been created, which tells that case apart from a script value
    // of 0.
    double Evaluate(const std::string& expression)
    {
        auto* engine = dynamic_cast<Morvo::AppEngineAngelScript::CASAppScriptEngine*>(
            skin.data.GetSkinModel().GetScriptEngineIfCreated());
        double value = -1.0;
        if (engine)
            engine->GetEngine().EvaluateString(expression.c_str(), &value, AngelScript::asTYPEID_DOUBLE,
                                               &runLog);
        return value;
    }
    uint32_t PixelAt(int x, int y)
    {
        // Lets pending paints finish, so the capture shows the current content.
        session.pump();
        return ws::test::capture(window->GetHandle()).argb(x, y);
    }

    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
    Morvo::GUI::LightWidgets::CGraphicsLightWidget* root = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    TempFolder folder;
    SkinHarness skin;
    CMemMessageLog runLog;
    Morvo::GUI::IWindow* window = nullptr;
    Morvo::GUI::ILightWidget* probedHost = nullptr;
};

} // namespace

TEST_F(CanvasFixture, WithoutAnEngineYetTheCanvasIsSkipped)
{
    // The order matters: SCRIPT comes after the canvas, so no engine exists when the canvas is
    // read. The later SCRIPT makes one, and runs can then be read as 0 instead of -1. Skipping the
    // canvas does not fail the load.
    ASSERT_TRUE(Load("<WINDOW visible=\"false\"><CANVAS id=\"cv\" render_script=\"x\"/><PROBE/></WINDOW>"
                     "<SCRIPT src=\"s.as\"/>"));
    EXPECT_TRUE(skin.HasMessage(0, "No script engine available, cannot use script canvas."));
    EXPECT_NE(probedHost, nullptr) << "the skipped element leaves the element stacks as they were";
    EXPECT_EQ(Evaluate("return runs;"), 0.0);
}

TEST_F(CanvasFixture, AnEmptyRenderScriptFails)
{
    // SCRIPT comes first here so that the missing engine is not what stops the canvas. One canvas
    // has an empty attribute and the other has none, and both log the same error.
    EXPECT_FALSE(Load("<SCRIPT src=\"s.as\"/><CANVAS render_script=\"\"/><CANVAS/>"));
    const Texts errors = skin.Messages(0);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "render_script attribute is empty"), 2);
}

TEST_F(CanvasFixture, ScriptPaintsThroughTheDrawingLibraryUnderItsId)
{
    ASSERT_TRUE(Load("<SCRIPT src=\"s.as\"/><WINDOW width=\"40\" height=\"30\"><PROBE/><CANVAS id=\"cv\" "
                     "width=\"20\" height=\"10\" "
                     "render_script=\"" +
                     std::string(kRedRectangle) + "\"/></WINDOW>"))
        << ::testing::PrintToString(skin.Messages(0));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetHandle(), nullptr);
    // The 20 by 10 canvas is centred in the 40 by 30 window.
    EXPECT_EQ(PixelAt(15, 15) & 0xFFFFFFu, 0xFF0000u);
    // The canvas starts at (40 - 20) / 2 = 10 across and (30 - 10) / 2 = 10 down, so (15, 15) lies
    // inside it and (5, 5) outside. The mask leaves the alpha byte out of the comparison.
    EXPECT_EQ(PixelAt(5, 5) & 0xFFFFFFu, 0xFFFFFFu);
    // A lower bound, because the window may be painted more than once.
    EXPECT_GE(Evaluate("return runs;"), 1.0);
    // The script passes "this" to Mark, yet the canvas's id arrives.
    EXPECT_EQ(Evaluate("return drawn == \"cv\" ? 1.0 : 0.0;"), 1.0);
    EXPECT_EQ(skin.data.GetSkinModel().GetObjects().GetAction("cv.Invalidate", false), nullptr)
        << "made only when referenced";
}

TEST_F(CanvasFixture, InvalidateActionRepaintsWhenReferenced)
{
    ASSERT_TRUE(Load("<SCRIPT src=\"s.as\"/><WINDOW width=\"40\" height=\"30\"><PROBE/><CANVAS id=\"cv\" "
                     "width=\"20\" height=\"10\" "
                     "render_script=\"" +
                         std::string(kRedRectangle) + "\"/></WINDOW>",
                     {"cv.Invalidate"}));
    Morvo::DataModel::IConstAction* invalidate =
        skin.data.GetSkinModel().GetObjects().GetAction("cv.Invalidate", false);
    ASSERT_NE(invalidate, nullptr);
    // The model finds the action under its full path, while the action's own name has no prefix.
    EXPECT_STREQ(invalidate->GetInfo().GetName(), "Invalidate");
    // Paints left over from the load are run first, so that they count in "before" and cannot be
    // taken for the effect of the action.
    session.pump();
    const double before = Evaluate("return runs;");
    invalidate->Execute();
    session.pump();
    EXPECT_GT(Evaluate("return runs;"), before);
}

} // namespace ElementsTest
