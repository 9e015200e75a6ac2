/*
 * Checks the camera of the OpenGL view: its translation and rotation, the mouse gestures that
 * change them, and the scene that results on screen. Mouse events made by hand go straight to the
 * view's mouse target. Listeners turn each change event and each start and end of a capture into
 * one letter of a shared log, so a single string shows what fired, in which order and within which
 * gesture. The camera tests run without a window; the drag and paint tests create one, since those
 * depend on its size.
 */
#include "OpenGLTestSupport.h"

#include "opengl/COpenGLWidget.h"
#include "opengl/ViewMath.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Morvo::GUI::OpenGL;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DSize;
using OpenGLTest::FakeMouse;
using OpenGLTest::FakeWheel;

namespace
{

// Appends its name to a log it does not own, so the log has to outlive it.
struct Mark : Morvo::Core::ICommand
{
    Mark(std::string* log, std::string name) : log(log), name(std::move(name)) {}
    void Execute() override { *log += name; }
    std::string* log;
    std::string name;
};

// A view whose six events and capture write into one log.
class LoggedView
{
public:
    LoggedView()
    {
        // Lower case stands for translation, upper case for rotation, and brackets for the begin
        // and end of a capture. A wheel turn that moves the view thus reads "[z]".
        view.GetTranslationXChangedEvent().AddListener(tx);
        view.GetTranslationYChangedEvent().AddListener(ty);
        view.GetTranslationZChangedEvent().AddListener(tz);
        view.GetRotationXChangedEvent().AddListener(rx);
        view.GetRotationYChangedEvent().AddListener(ry);
        view.GetRotationZChangedEvent().AddListener(rz);
        view.GetCapture().GetBeginCaptureEvent()->AddListener(begin);
        view.GetCapture().GetEndCaptureEvent()->AddListener(end);
    }
    Morvo::GUI::IMouseTarget& Mouse() { return view.GetMouseTarget(); }

    // Declared before the marks, which take its address when they are constructed.
    std::string log;
    COpenGLWidget view;

private:
    Mark tx{&log, "x"}, ty{&log, "y"}, tz{&log, "z"}, rx{&log, "X"}, ry{&log, "Y"}, rz{&log, "Z"};
    Mark begin{&log, "["}, end{&log, "]"};
};

struct GLView : OpenGLTest::GLFixture
{
};

} // namespace

TEST(GLViewCamera, WheelStepsAreClampedToTheDepthRange)
{
    struct Case
    {
        float tz;
        int steps;
        bool shift;
        float expected;
        const char* log;
    };
    // Positive steps make z more negative, down to -10; negative ones bring it up to 0. A Shift
    // step is 0.03: -5 becomes -5.03. The extreme step counts must end at the limits, so the step
    // arithmetic must not overflow an int. The brackets appear even when nothing moves.
    const Case cases[] = {
        {-0.1f, -1, false, 0.0f, "[z]"},   // toward the user: past the eye is clamped
        {-10.2f, 1, false, -10.0f, "[z]"}, // away: clamped to the far end
        {-10.0f, 1, false, -10.0f, "[]"},  // already there: no event
        {-5.0f, 1, true, -5.03f, "[z]"},   // Shift: fine steps
        {-5.0f, 0, false, -5.0f, "[]"},    // half a notch moves nothing
        {-5.0f, std::numeric_limits<int>::max(), false, -10.0f, "[z]"},
        {-5.0f, std::numeric_limits<int>::min(), false, 0.0f, "[z]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tz);
        SCOPED_TRACE(c.steps);
        LoggedView v;
        // The setter itself does not clamp, which lets a case start at -10.2. The event it fires
        // is cleared from the log before the wheel turns.
        v.view.SetTranslationZ(c.tz);
        v.log.clear();
        FakeWheel wheel(c.steps, c.shift);
        v.Mouse().OnMouseWheel(wheel);
        EXPECT_FLOAT_EQ(v.view.GetTranslationZ(), c.expected);
        EXPECT_EQ(v.log, c.log);
    }
}

TEST(GLViewCamera, RotationsAreDegreesOutsideAndFireOnlyOnChange)
{
    LoggedView v;
    v.view.SetRotationX(90);
    EXPECT_NEAR(v.view.GetRotationX(), 90.0f, 1e-4);
    v.view.SetRotationX(90);
    // NaN is ignored: it fires nothing and leaves the 90 degrees in place.
    v.view.SetRotationX(std::nanf(""));
    EXPECT_EQ(v.log, "X");
    EXPECT_NEAR(v.view.GetRotationX(), 90.0f, 1e-4);

    // Defaults are only stored; a reset fires all six in order, a right
    // press brackets it as a gesture even without a change.
    v.view.SetDefaultTranslationZ(-6);
    // Storing a default leaves the current view alone until ResetView takes it over.
    v.view.SetDefaultRotationY(30);
    v.log.clear();
    v.view.ResetView();
    EXPECT_EQ(v.log, "xyzXYZ");
    EXPECT_FLOAT_EQ(v.view.GetTranslationZ(), -6);
    EXPECT_NEAR(v.view.GetRotationY(), 30.0f, 1e-4);
    EXPECT_NEAR(v.view.GetRotationX(), 0.0f, 1e-6);
    v.log.clear();
    FakeMouse right(5, 5, false, true);
    v.Mouse().OnRightButtonDown(right);
    EXPECT_EQ(v.log, "[xyzXYZ]");
}

TEST(GLViewCamera, AnglesRebuildTheirMatrixIncludingTheGimbalCases)
{
    // At 90 and -90 degrees the x and z turns share one axis, so many pairs of angles give the
    // same matrix. That is why the rebuilt matrices are compared and not the angles.
    const float ys[] = {30.0f, 90.0f, -90.0f};
    for (float ry : ys)
    {
        SCOPED_TRACE(ry);
        const Matrix4f m = RotationMatrix(DegreesToRadians(20), DegreesToRadians(ry), DegreesToRadians(-40));
        const Angles a = AnglesFromMatrix(m);
        const Matrix4f rebuilt = RotationMatrix(a.rx, a.ry, a.rz);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(rebuilt[i], m[i], 1e-5) << i;
    }
    // m[8] is -sin(ry).
    EXPECT_NEAR(RotationMatrix(0, DegreesToRadians(30), 0)[8], -0.5f, 1e-6);
}

TEST_F(GLView, DragsRotateMoveAndStayOneGesture)
{
    LoggedView v;
    v.view.SetSize(C2DSize(200, 200));
    ASSERT_TRUE(v.view.Create(parent));
    // Events from here to the end of the reset are dropped by the clear below.
    v.view.SetDefaultTranslationZ(-6);
    v.view.ResetView();

    // Only a left press starts a drag.
    v.log.clear();
    FakeMouse rightOnly(120, 120, false, true);
    v.Mouse().OnMouseDrag(rightOnly);
    FakeMouse middleOnly(130, 120, false, false);
    v.Mouse().OnMouseDrag(middleOnly);
    EXPECT_EQ(v.log, "");

    // A Control drag downwards lowers the scene.
    FakeMouse press(100, 100);
    // Window y grows downwards and scene y upwards, so the 30 pixels down become a negative
    // translation. x does not change and fires nothing, which leaves "[y" in the log.
    v.Mouse().OnLeftButtonDown(press);
    FakeMouse down(100, 130, true, false, true);
    v.Mouse().OnMouseDrag(down);
    EXPECT_LT(v.view.GetTranslationY(), 0.0f);
    EXPECT_NEAR(v.view.GetTranslationX(), 0.0f, 1e-5);
    FakeMouse same(100, 130);
    v.Mouse().OnMouseDrag(same); // no movement: no rotation
    EXPECT_EQ(v.log, "[y");
    // 40 pixels sideways without Control: a rotation, which reports all three angles together.
    FakeMouse sideways(140, 130);
    v.Mouse().OnMouseDrag(sideways);
    EXPECT_EQ(v.log, "[yXYZ");
    EXPECT_GT(std::fabs(v.view.GetRotationY()), 1.0f);

    // The right button inside the drag resets the view within the gesture.
    FakeMouse both(140, 130, true, true);
    // The capture is already open, so the reset adds xyzXYZ without brackets of its own.
    v.Mouse().OnRightButtonDown(both);
    FakeMouse bothMoved(160, 130, true, true);
    // 20 pixels to the right with both buttons down add an x. The wheel then adds a z, also
    // without brackets, and the release of the left button closes the gesture.
    v.Mouse().OnMouseDrag(bothMoved);
    FakeWheel wheel(1);
    v.Mouse().OnMouseWheel(wheel);
    FakeMouse up(160, 130, false);
    v.Mouse().OnLeftButtonUp(up);
    EXPECT_EQ(v.log, "[yXYZxyzXYZxz]");
    EXPECT_GT(v.view.GetTranslationX(), 0.0f); // both buttons move sideways
    EXPECT_EQ(ws::gl::current_context(), nullptr);
}

TEST_F(GLView, TinyWindowsIgnoreDragsAndSurviveAPaint)
{
    for (int side : {0, 1})
    {
        LoggedView v;
        v.view.SetSize(C2DSize(side, side));
        ASSERT_TRUE(v.view.Create(parent));
        Paint(v.view.GetHandle());
        v.log.clear();
        FakeMouse press(0, 0);
        v.Mouse().OnLeftButtonDown(press);
        FakeMouse drag(5, 5, true, false, true);
        v.Mouse().OnMouseDrag(drag);
        // The press opens the gesture, but the drag changes nothing at a side of 0 or 1. There is
        // no closing bracket because the button is never released.
        EXPECT_EQ(v.log, "[");
    }
}

TEST_F(GLView, TheTestSceneShowsTheCubesRedFrontFace)
{
    COpenGLWidget view;
    view.SetSize(C2DSize(200, 200));
    ASSERT_TRUE(view.Create(parent));
    view.SetTranslationZ(-6);
    Paint(view.GetHandle());

    double projection[16] = {};
    int viewport[4] = {};
    // No context is current between messages, so reading GL state needs this pair of calls around
    // it.
    view.MakeCurrent();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    view.DoneCurrent();
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // On the front face (centred at x 1.5, z 1) away from its diagonals.
    double wx = 0, wy = 0, wz = 0;
    // The model-view is the identity here, so the camera's -6 is added by hand: the face at z 1
    // lies at -5. The point is 0.3 and 0.7 from the face's centre, and unequal distances keep it
    // off the diagonals.
    ASSERT_TRUE(gluProject(1.5 + 0.3, 0.7, 1 - 6, identity, projection, viewport, &wx, &wy, &wz));
    // gluProject counts y from the bottom, the capture from the top.
    EXPECT_EQ(At(int(wx), 200 - 1 - int(wy)), 0xFFFF0000u);
    EXPECT_EQ(At(2, 2), 0xFF000000u); // the cleared background, made opaque
}
