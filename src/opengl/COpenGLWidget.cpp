/*
 * Turns mouse gestures into six view values, a translation and three angles, and draws a scene
 * from them. The mouse target passes a gesture to Drag, Wheel or ResetView, which write the
 * fields, invalidate the view and then fire events, so a listener reads the new value. RenderGL
 * rebuilds the model-view matrix from the fields at the next paint. Drag reads back the viewport
 * and projection that ResizeGL left in the context, so it depends on a resize having come first.
 */
#include "opengl/COpenGLWidget.h"

#include "opengl/ViewMath.h"

#include "gui/events/IWindowEvents.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace Morvo::GUI::OpenGL
{

namespace
{

// Serves gluProject as the model-view: the translation passed to it is already in eye space.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void Quad(float r, float g, float b, const float (&corners)[4][3])
{
    glColor3f(r, g, b);
    for (const auto& c : corners)
        glVertex3f(c[0], c[1], c[2]);
}

} // namespace

COpenGLWidget::COpenGLWidget() : COpenGLWidgetBase(true), m_mouseTarget(*this, CWidget::GetMouseTarget()) {}

// An equal value ends here, which stops the echo of a two-way binding: 90 degrees set twice gives
// the same radians and fires once.
void COpenGLWidget::Store(float& field, float value, Core::CEventProvider& changed)
{
    if (value == field)
        return;
    field = value;
    InvalidateAll();
    changed.Notify();
}

void COpenGLWidget::SetXRatio(float ratio)
{
    if (ratio != m_ratioX)
    {
        m_ratioX = ratio;
        InvalidateAll();
    }
}

void COpenGLWidget::SetYRatio(float ratio)
{
    if (ratio != m_ratioY)
    {
        m_ratioY = ratio;
        InvalidateAll();
    }
}

void COpenGLWidget::SetZRatio(float ratio)
{
    if (ratio != m_ratioZ)
    {
        m_ratioZ = ratio;
        InvalidateAll();
    }
}

void COpenGLWidget::SetDefaultRotationX(float degrees)
{
    m_defaultRx = DegreesToRadians(degrees);
}

void COpenGLWidget::SetDefaultRotationY(float degrees)
{
    m_defaultRy = DegreesToRadians(degrees);
}

void COpenGLWidget::SetDefaultRotationZ(float degrees)
{
    m_defaultRz = DegreesToRadians(degrees);
}

void COpenGLWidget::SetTranslationX(float value)
{
    Store(m_tx, value, m_txChanged);
}

void COpenGLWidget::SetTranslationY(float value)
{
    Store(m_ty, value, m_tyChanged);
}

void COpenGLWidget::SetTranslationZ(float value)
{
    Store(m_tz, value, m_tzChanged);
}

// A NaN from a binding would never compare equal, so every echo of it
// would fire again: it is ignored.
void COpenGLWidget::SetRotationX(float degrees)
{
    if (!std::isnan(degrees))
        Store(m_rx, DegreesToRadians(degrees), m_rxChanged);
}

void COpenGLWidget::SetRotationY(float degrees)
{
    if (!std::isnan(degrees))
        Store(m_ry, DegreesToRadians(degrees), m_ryChanged);
}

void COpenGLWidget::SetRotationZ(float degrees)
{
    if (!std::isnan(degrees))
        Store(m_rz, DegreesToRadians(degrees), m_rzChanged);
}

float COpenGLWidget::GetRotationX() const
{
    return RadiansToDegrees(m_rx);
}

float COpenGLWidget::GetRotationY() const
{
    return RadiansToDegrees(m_ry);
}

float COpenGLWidget::GetRotationZ() const
{
    return RadiansToDegrees(m_rz);
}

void COpenGLWidget::ResetView()
{
    // All six fields are written before the first event, so no listener sees a half-reset view.
    m_tx = m_defaultTx;
    m_ty = m_defaultTy;
    m_tz = m_defaultTz;
    m_rx = m_defaultRx;
    m_ry = m_defaultRy;
    m_rz = m_defaultRz;
    InvalidateAll();
    for (Core::CEventProvider* changed :
         {&m_txChanged, &m_tyChanged, &m_tzChanged, &m_rxChanged, &m_ryChanged, &m_rzChanged})
        changed->Notify();
}

void COpenGLWidget::ResizeGL()
{
    const Core::C2DSize size = GetSize();
    glViewport(0, 0, size.width, size.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height gives a degenerate projection, which GL tolerates.
    gluPerspective(45.0, float(size.width) / float(size.height), double(0.1f), 100.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearDepth(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_MULTISAMPLE_ARB);
}

void COpenGLWidget::RenderGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // GL applies these to a vertex in reverse: scale, then rotate, then translate. The ratios
    // therefore stretch the scene along its own axes and leave the translation unscaled.
    glTranslatef(m_tx, m_ty, m_tz);
    const Matrix4f rotation = RotationMatrix(m_rx, m_ry, m_rz);
    glMultMatrixf(rotation.data());
    glScalef(m_ratioX, m_ratioY, m_ratioZ);
    DrawScene();
    glPopMatrix();
}

void COpenGLWidget::DrawScene()
{
    glTranslatef(-1.5f, 0, 0);
    glBegin(GL_TRIANGLES);
    const float base[4][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}};
    for (int face = 0; face < 4; ++face)
    {
        const float* a = base[face];
        // The fourth face wraps round to corner 0. A shared corner is blue in one face and green
        // in the next.
        const float* b = base[(face + 1) % 4];
        glColor3f(1, 0, 0);
        glVertex3f(0, 1, 0);
        glColor3f(0, 1, 0);
        glVertex3f(a[0], a[1], a[2]);
        glColor3f(0, 0, 1);
        glVertex3f(b[0], b[1], b[2]);
    }
    glEnd();

    glTranslatef(3, 0, 0);
    glBegin(GL_QUADS);
    Quad(0, 1, 0, {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}});
    Quad(1, 0.5f, 0, {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}});
    Quad(1, 0, 0, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}});
    Quad(1, 1, 0, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}});
    Quad(0, 0, 1, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}});
    Quad(1, 0, 1, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}});
    glEnd();
}

void COpenGLWidget::Drag(const Core::C2DPoint& from, const Core::C2DPoint& to, bool sideways)
{
    const Core::C2DSize size = GetSize();
    int viewport[4] = {0, 0, 0, 0};
    double projection[16] = {};
    MakeCurrent();
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    DoneCurrent();

    if (sideways)
    {
        // Both points are projected on the plane at the object's depth, so their difference is the
        // move that follows the cursor. Y is subtracted because window y grows downward and GL y
        // upward.
        const Vector3f q0 = ProjectOnPlane(from.x, from.y, m_tz, projection, viewport);
        const Vector3f q1 = ProjectOnPlane(to.x, to.y, m_tz, projection, viewport);
        SetTranslationX(q1.x - q0.x + m_tx);
        SetTranslationY(m_ty - (q1.y - q0.y));
        return;
    }

    double wx = 0, wy = 0, wz = 0;
    // The trackball is centred on the object, not on the window. GL counts window y from the
    // bottom, hence the flip: with height 400, wy = 300 becomes cy = 100.
    gluProject(m_tx, m_ty, m_tz, kIdentity, projection, viewport, &wx, &wy, &wz);
    const float cx = float(wx);
    const float cy = float(size.height - wy);
    const Vector3f s0 = SpherePoint(float(from.x), float(from.y), cx, cy, size.width, size.height);
    const Vector3f s1 = SpherePoint(float(to.x), float(to.y), cx, cy, size.width, size.height);
    // Rounding can lift the product of two unit vectors just over 1, where acos returns NaN.
    const float dot = std::clamp(s0.x * s1.x + s0.y * s1.y + s0.z * s1.z, -1.0f, 1.0f);
    const float angle = float(std::acos(dot) * 180.0 * kInvPi);
    // The cross product is perpendicular to both points: from (0, 0, 1) to (1, 0, 0) it is (0, 1,
    // 0), a turn of 90 degrees about y.
    Vector3f axis{s0.y * s1.z - s0.z * s1.y, s0.z * s1.x - s0.x * s1.z, s0.x * s1.y - s0.y * s1.x};
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Equal or opposite points give no axis to divide by; written this way the test also turns
    // back a NaN.
    if (!(length > kTinyLength))
        return;
    axis = Vector3f{axis.x / length, axis.y / length, axis.z / length};

    MakeCurrent();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // GL's matrix stack does the multiplication. The new turn goes in before the old rotation, so
    // it acts after it, about the viewer's axes and not the object's own.
    glRotatef(angle, axis.x, axis.y, axis.z);
    const Matrix4f rotation = RotationMatrix(m_rx, m_ry, m_rz);
    glMultMatrixf(rotation.data());
    Matrix4f product{};
    glGetFloatv(GL_MODELVIEW_MATRIX, product.data());
    const Angles angles = AnglesFromMatrix(product);
    // Written directly, not through the setters, so that no event fires with only some of the
    // angles updated.
    m_rx = angles.rx;
    m_ry = angles.ry;
    m_rz = angles.rz;
    glPopMatrix();
    DoneCurrent();
    InvalidateAll();
    m_rxChanged.Notify();
    m_ryChanged.Notify();
    m_rzChanged.Notify();
}

void COpenGLWidget::Wheel(int notches, bool fine)
{
    const float step = fine ? 0.03f : 0.3f;
    // Positive notches move away: from -1, two notches give -1.6, or -1.06 when fine. At either
    // limit the clamped value equals the old one and nothing fires.
    const float z = std::clamp(m_tz - float(notches) * step, -10.0f, 0.0f);
    Store(m_tz, z, m_tzChanged);
}

// ---- mouse

COpenGLWidget::CMouseTarget::CMouseTarget(COpenGLWidget& owner, IMouseTarget& handler)
    : GUI::CMouseTarget(&handler), m_owner(&owner)
{
}

void COpenGLWidget::CMouseTarget::OnLeftButtonDown(IMouseEvent& event)
{
    m_owner->m_capture.BeginCapture();
    m_last = event.GetPosition();
    m_dragging = true;
}

void COpenGLWidget::CMouseTarget::OnLeftButtonUp(IMouseEvent&)
{
    m_dragging = false;
    m_owner->m_capture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnRightButtonDown(IMouseEvent&)
{
    // Inside a left drag the reset belongs to that gesture: ending the
    // capture here would leave the rest of the drag outside any gesture.
    Core::CCapture& capture = m_owner->m_capture;
    if (capture.IsCapturing())
    {
        m_owner->ResetView();
        return;
    }
    capture.BeginCapture();
    m_owner->ResetView();
    capture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnMouseDrag(IMouseEvent& event)
{
    // Only a left press sets the flag, so a drag that began elsewhere or with the right button is
    // ignored.
    if (!m_dragging)
        return;
    const Core::C2DPoint p = event.GetPosition();
    const Core::C2DSize size = m_owner->GetSize();
    // A view this small is not turned, but m_last still advances, so the next drag does not jump.
    if (size.width > 1 && size.height > 1)
    {
        const bool sideways =
            event.IsModifierDown(EModifierKey::Control) ||
            (event.IsButtonDown(EMouseButton::Left) && event.IsButtonDown(EMouseButton::Right));
        m_owner->Drag(m_last, p, sideways);
    }
    m_last = p;
}

void COpenGLWidget::CMouseTarget::OnMouseWheel(IMouseWheelEvent& event)
{
    // As the right button: a step inside a drag stays in the drag's gesture.
    Core::CCapture& capture = m_owner->m_capture;
    // Remembered before BeginCapture, after which the capture could no longer tell whose it is.
    const bool own = !capture.IsCapturing();
    if (own)
        capture.BeginCapture();
    m_owner->Wheel(event.GetWheelSteps(), event.IsModifierDown(EModifierKey::Shift));
    if (own)
        capture.EndCapture();
}

} // namespace Morvo::GUI::OpenGL
