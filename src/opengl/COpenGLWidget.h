#pragma once

#include "opengl/COpenGLWidgetBase.h"

#include "gui/events/CForwardingTargets.h"

#include "core/containers/C2DGeometry.h"
#include "core/events/CCapture.h"
#include "core/events/CEventProvider.h"

namespace Morvo::GUI::OpenGL
{

// An OpenGL view the user turns with the mouse: a left drag rotates like a
// trackball, with Control (or both buttons) it moves sideways, the wheel
// moves nearer or farther and the right button restores the default view.
// Each translation and rotation component has its change event, and every
// gesture is bracketed by the capture. Angles are set and read in degrees,
// kept in radians.
class COpenGLWidget : public COpenGLWidgetBase
{
public:
    class CMouseTarget : public GUI::CMouseTarget
    {
    public:
        CMouseTarget(COpenGLWidget& owner, IMouseTarget& handler);
        void OnLeftButtonDown(IMouseEvent& event) override;
        void OnLeftButtonUp(IMouseEvent& event) override;
        void OnRightButtonDown(IMouseEvent& event) override;
        void OnMouseDrag(IMouseEvent& event) override;
        void OnMouseWheel(IMouseWheelEvent& event) override;

    private:
        bool m_dragging = false;
        Core::C2DPoint m_last;
        COpenGLWidget* m_owner;
    };

    COpenGLWidget();

    IMouseTarget& GetMouseTarget() override { return m_mouseTarget; }

    void SetXRatio(float ratio);
    void SetYRatio(float ratio);
    void SetZRatio(float ratio);
    float GetXRatio() const { return m_ratioX; }
    float GetYRatio() const { return m_ratioY; }
    float GetZRatio() const { return m_ratioZ; }

    void SetDefaultTranslationX(float value) { m_defaultTx = value; }
    void SetDefaultTranslationY(float value) { m_defaultTy = value; }
    void SetDefaultTranslationZ(float value) { m_defaultTz = value; }
    void SetDefaultRotationX(float degrees);
    void SetDefaultRotationY(float degrees);
    void SetDefaultRotationZ(float degrees);

    void SetTranslationX(float value);
    void SetTranslationY(float value);
    void SetTranslationZ(float value);
    float GetTranslationX() const { return m_tx; }
    float GetTranslationY() const { return m_ty; }
    float GetTranslationZ() const { return m_tz; }
    void SetRotationX(float degrees);
    void SetRotationY(float degrees);
    void SetRotationZ(float degrees);
    float GetRotationX() const;
    float GetRotationY() const;
    float GetRotationZ() const;

    Core::IEventProvider& GetTranslationXChangedEvent() { return m_txChanged; }
    Core::IEventProvider& GetTranslationYChangedEvent() { return m_tyChanged; }
    Core::IEventProvider& GetTranslationZChangedEvent() { return m_tzChanged; }
    Core::IEventProvider& GetRotationXChangedEvent() { return m_rxChanged; }
    Core::IEventProvider& GetRotationYChangedEvent() { return m_ryChanged; }
    Core::IEventProvider& GetRotationZChangedEvent() { return m_rzChanged; }
    Core::ICapture& GetCapture() { return m_capture; }

    // The defaults again; all six events fire, changed or not.
    void ResetView();

protected:
    void ResizeGL() override;
    void RenderGL() override;
    // A test scene: a pyramid left of the centre, a cube right of it.
    virtual void DrawScene();

private:
    void Store(float& field, float value, Core::CEventProvider& changed);
    void Drag(const Core::C2DPoint& from, const Core::C2DPoint& to, bool sideways);
    void Wheel(int notches, bool fine);

    float m_tx = 0, m_ty = 0, m_tz = 0;
    float m_defaultTx = 0, m_defaultTy = 0, m_defaultTz = 0;
    float m_ratioX = 1, m_ratioY = 1, m_ratioZ = 1;
    float m_rx = 0, m_ry = 0, m_rz = 0;
    float m_defaultRx = 0, m_defaultRy = 0, m_defaultRz = 0;
    CMouseTarget m_mouseTarget;
    Core::CEventProvider m_txChanged, m_tyChanged, m_tzChanged;
    Core::CEventProvider m_rxChanged, m_ryChanged, m_rzChanged;
    Core::CCapture m_capture;
};

} // namespace Morvo::GUI::OpenGL
