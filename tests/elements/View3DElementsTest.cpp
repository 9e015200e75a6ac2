/*
 * Runs 3D viewer elements through the skin parser and checks their properties, mouse handling,
 * saved state and error messages. The fixture gives the handler a native parent widget, so a
 * parsed VIEW_3D opens as a child of it and can be found by walking the children. Tests load a
 * skin body along with the property names they want, then reach those properties through the skin
 * model. Handler and model connections are taken down before the base fixture ends.
 */
#include "ElementsTestSupport.h"

#include "../opengl/OpenGLTestSupport.h"

#include "opengl/CGUI3DObjectViewer.h"
#include "skin/model/CModelState.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include "ws/gl.h"

#include <cmath>

namespace ElementsTest
{

namespace
{

using Morvo::GUI::OpenGL::CGUI3DObjectViewer;

// A skin whose widgets open in a native widget of a host window, on the
// software OpenGL renderer.
struct View3DElements : OpenGLTest::GLFixture
{
    // The base set-up runs before its parent widget is handed to the handler as the default place
    // for new widgets.
    void SetUp() override
    {
        GLFixture::SetUp();
        CSkinUIElementsHandler::CHandlerState state;
        state.parent.widget = parent;
        skin.handler->SetDefaultSettings(state);
    }
    // Connections go first, then the handler, while the base fixture is still up; its own
    // tear-down comes last.
    void TearDown() override
    {
        skin.data.Disconnect();
        skin.handler.reset();
        GLFixture::TearDown();
    }
    // Reads the text twice. The first pass must succeed, and the names are then added to the
    // model's referenced objects so that the second pass can create those properties. The returned
    // result is that of the second pass, which is where misplaced elements fail.
    bool Load(const std::string& body, const Texts& names = {})
    {
        const std::string text = "<SKIN>" + body + "</SKIN>";
        EXPECT_TRUE(skin.Parse(text, true));
        for (const std::string& name : names)
            skin.data.GetSkinModel().GetReferencedObjects()->AddExposedPath(name.c_str());
        return skin.Parse(text);
    }
    Morvo::DataModel::ICaptureParam& Param(const char* id)
    {
        Morvo::DataModel::ICaptureParam* param = skin.data.GetSkinModel().GetObjects().GetParam(id, false);
        EXPECT_NE(param, nullptr) << id;
        static Morvo::DataModel::ICaptureParam* none = nullptr;
        return param ? *param : *none;
    }
    // The viewer opened in the host's widget.
    CGUI3DObjectViewer* Viewer()
    {
        // The iterator is held in a unique_ptr because the caller has to delete it. It yields
        // const widgets, hence the const_cast on the match.
        std::unique_ptr<Morvo::Containers::IConstIterator<Morvo::GUI::IWidget>> children(
            parent->CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* viewer = dynamic_cast<const CGUI3DObjectViewer*>(children->GetCurrent()))
                return const_cast<CGUI3DObjectViewer*>(viewer);
        // Null means no viewer was opened, so tests assert the result before using it.
        return nullptr;
    }

    SkinHarness skin;
};

const Texts kTransforms = {"v.transform.rx", "v.transform.tz"};

TEST_F(View3DElements, DefaultViewLooksFromMinusTwoAndRotationsAreDegrees)
{
    ASSERT_TRUE(Load("<VIEW_3D id=\"v\" width=\"100\" height=\"80\"/>", kTransforms));
    EXPECT_EQ(Param("v.transform.tz").GetValue(), -2.0);
    Param("v.transform.rx").SetValue(30);
    EXPECT_NEAR(Param("v.transform.rx").GetValue(), 30.0, 1e-4);
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_NEAR(Viewer()->GetRotationX(), 30.0f, 1e-4f);
}

TEST_F(View3DElements, TurningWithTheMouseFiresTheRotationInOneGesture)
{
    ASSERT_TRUE(Load("<VIEW_3D id=\"v\" width=\"100\" height=\"80\"/>", kTransforms));
    CGUI3DObjectViewer* viewer = Viewer();
    ASSERT_NE(viewer, nullptr);
    struct Counter
    {
        int count = 0;
        void Run() { ++count; }
    } changed, begun;
    // Both commands live on the stack and are removed as listeners before the test returns, since
    // the parameter outlives them.
    Morvo::Core::TCommand<Counter> onChange(&changed, &Counter::Run), onBegin(&begun, &Counter::Run);
    Param("v.transform.rx").GetValueChangedEvent()->AddListener(onChange);
    Param("v.transform.rx").GetBeginCaptureEvent()->AddListener(onBegin);
    // The pointer moves 30 units in y and none in x, which turns the view about the x axis.
    OpenGLTest::FakeMouse from(50, 40), to(50, 70);
    viewer->GetMouseTarget().OnLeftButtonDown(from);
    viewer->GetMouseTarget().OnMouseDrag(to);
    viewer->GetMouseTarget().OnLeftButtonUp(to);
    EXPECT_GT(changed.count, 0);
    // The whole press, drag and release counts as one capture, while the number of value changes
    // is left open.
    EXPECT_EQ(begun.count, 1);
    EXPECT_NE(Param("v.transform.rx").GetValue(), 0.0);
    Param("v.transform.rx").GetValueChangedEvent()->RemoveListener(&onChange);
    Param("v.transform.rx").GetBeginCaptureEvent()->RemoveListener(&onBegin);
}

TEST_F(View3DElements, PersistentViewpointIsRestoredWithTheState)
{
    // No property names are passed here, so v.transform.ry has to exist through
    // persistent_viewpoint alone.
    ASSERT_TRUE(Load("<VIEW_3D id=\"v\" persistent_viewpoint=\"true\"/>"));
    Param("v.transform.ry").SetValue(45);
    Morvo::AppEngine::CModelState state;
    skin.data.GetSkinModel().SaveState(state);
    // Moves away from the saved 45 so that a restore without effect would leave -10 and fail.
    Param("v.transform.ry").SetValue(-10);
    skin.data.GetSkinModel().LoadState(state, false);
    EXPECT_NEAR(Param("v.transform.ry").GetValue(), 45.0, 1e-4);
}

TEST_F(View3DElements, VendorIsEmptyBeforeTheContextExists)
{
    // Set before loading, so the viewer is built but not opened; the vendor property then exists
    // and answers an empty string, not null.
    skin.noOpen = true;
    ASSERT_TRUE(Load("<VIEW_3D id=\"v\"/>", {"v.vendor"}));
    Morvo::DataModel::IConstCaptureString* vendor =
        skin.data.GetSkinModel().GetObjects().GetConstString("v.vendor", false);
    ASSERT_NE(vendor, nullptr);
    EXPECT_STREQ(vendor->GetValue(), "");
}

TEST_F(View3DElements, DrawStyleIsWrittenTruncated)
{
    ASSERT_TRUE(Load("<MODEL><SURFACE id=\"z\"/></MODEL><VIEW_3D><COLOR_SURFACE_3D id=\"s\" surface_id=\"z\" "
                     "draw_style=\"wireframe\"/></VIEW_3D>",
                     {"s.draw_style"}));
    EXPECT_EQ(Param("s.draw_style").GetValue(), 1.0);
    // Truncation gives 2 where rounding would give 3.
    Param("s.draw_style").SetValue(2.9);
    EXPECT_EQ(Param("s.draw_style").GetValue(), 2.0);
}

TEST_F(View3DElements, MisplacedElementsLogTheirErrors)
{
    EXPECT_FALSE(Load("<VIEW_3D><VIEW_3D/></VIEW_3D>"));
    EXPECT_TRUE(skin.HasMessage(0, "Cannot instantiate a 3D viewer within another"));
    EXPECT_FALSE(Load("<GRID_3D/>"));
    EXPECT_TRUE(skin.HasMessage(0, "Cannot create 3D Object outside of a 3D Viewer"));
}

TEST_F(View3DElements, ScriptObjectBeforeAnyScriptBuildsNothing)
{
    // Unlike a misplaced element, a script without an engine logs its message and still lets the
    // parse succeed.
    EXPECT_TRUE(Load("<VIEW_3D><GL_OBJECT_3D render_script=\"draw();\"/></VIEW_3D>"));
    EXPECT_TRUE(skin.HasMessage(0, "no script engine available, cannot use script."));
}

} // namespace

} // namespace ElementsTest
