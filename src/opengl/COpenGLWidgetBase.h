#pragma once

#include "gui/widgets/CWidget.h"

#include "core/strings/CCharString.h"

#include "ws/gl.h"

namespace Morvo::GUI::OpenGL
{

// A child widget whose window carries its own OpenGL context. Subclasses
// draw in five hooks; each runs with the context current on a DC of the
// window, and no context stays current between messages.
class COpenGLWidgetBase : public CWidget
{
public:
    explicit COpenGLWidgetBase(bool multisampling);
    // The widget base destroys a remaining window after detaching from it,
    // so its destroy message never comes here: the context goes now.
    ~COpenGLWidgetBase() override;

    using CWidget::Create;
    // The window and its context, upgraded once to a multisampled format
    // when the driver offers one; InitGL runs for the final context.
    bool Create(IWidget* parent) override;
    void DispatchEvent(IEvent& event) override;

    // Driver strings of the first context of the last Create.
    const Core::CCharString& GetVendor() const { return m_vendor; }
    const Core::CCharString& GetVersion() const { return m_version; }
    const Core::CCharString& GetRenderer() const { return m_renderer; }
    ws::GlContextId GetContext() const { return m_context; }

    // GL work outside the hooks: make current on a DC of the window, then
    // release both.
    void MakeCurrent();
    void DoneCurrent();

protected:
    virtual void InitGL() {}
    // Also runs while the window is re-created, before any InitGL and with
    // no context current.
    virtual void ReleaseGL() {}
    virtual void ResizeGL() = 0;
    virtual void RenderGL() = 0;
    // The whole client rectangle, whatever was invalidated.
    virtual void DrawOverlay(const Core::C2DRectangle&) {}

private:
    bool CreateGLWindow(IWidget* parent);
    bool TryMultisampling(IWidget* parent, bool& created);
    void OnCreate(INativeEvent& native);
    void OnPaint();
    // Runs the hook with the context current on a fresh DC of the window.
    template <class F>
    void WithContext(F&& hook);

    ws::gl::PixelFormatDesc m_descriptor;
    ws::GlContextId m_context = nullptr;
    ws::DcId m_dc = nullptr;
    int m_pixelFormat = -1;
    Core::CCharString m_vendor;
    Core::CCharString m_version;
    Core::CCharString m_renderer;
    bool m_multisampling;
};

} // namespace Morvo::GUI::OpenGL
