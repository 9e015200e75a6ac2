#pragma once

#include "opengl/COpenGLWidgetBase.h"
#include "opengl/GLContexts.h"

#include "gui/lightwidgets/CLightWidgetAdapter.h"

namespace Morvo::GUI::OpenGL
{

// The light-widget host on an OpenGL window: the same input routing as the
// plain host, but the whole tree is drawn through cairo into the window's
// framebuffer on every paint.
class CGLLightWidgetAdapter : public COpenGLWidgetBase, public CWidgetEventsTarget
{
public:
    CGLLightWidgetAdapter(ILightWidget* root, bool owned);
    ~CGLLightWidgetAdapter() override;

    virtual ILightWidget* GetRootWidget() const { return m_root.Get(); }
    // Drops focus and hover, then the root's children.
    void Clear();

    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    IMouseTarget& GetMouseTarget() override { return m_mouseTarget; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_keyboardTarget; }
    bool HitTestPoint(const Core::C2DPoint& point) const override;
    void SetMouseSensitive(bool sensitive) override;
    void SetCursor(const ICursor* cursor) override;
    const ICursor* GetCursor() const override;

    void OnSize(ISizeEvent& event) override;
    void OnEnable(IEnableEvent& event) override;
    void OnDestroy(IEvent& event) override;

    IInputManager& GetInputManager() { return m_inputManager; }
    // The device the paints draw through; null before InitGL.
    const CairoGLDevice* GetCairoDevice() const { return m_device; }

protected:
    void InitGL() override;
    void ReleaseGL() override;
    void ResizeGL() override {}
    void RenderGL() override {}
    void DrawOverlay(const Core::C2DRectangle& rectangle) override;

private:
    void OnRootContentSizeChanged();
    void OnRootEnabledChanged();

    Core::TOwnership<ILightWidget> m_root;
    CLightWidgetAdapter::CMouseTarget m_mouseTarget;
    CLightWidgetAdapter::CInputManager m_inputManager{*this, m_mouseTarget};
    CLightWidgetAdapter::CKeyboardTarget m_keyboardTarget{m_inputManager};
    Core::TCommand<CGLLightWidgetAdapter> m_rootSizeCommand{this,
                                                            &CGLLightWidgetAdapter::OnRootContentSizeChanged};
    Core::TCommand<CGLLightWidgetAdapter> m_rootEnabledCommand{this,
                                                               &CGLLightWidgetAdapter::OnRootEnabledChanged};
    CairoGLDevice* m_device = nullptr;
};

} // namespace Morvo::GUI::OpenGL
