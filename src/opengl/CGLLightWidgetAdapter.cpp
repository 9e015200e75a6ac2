/*
 * Shows a tree of light widgets in an OpenGL window, painting it through cairo. Size and enabled
 * state run both ways: window events push them into the root, and the root's change events push
 * them back to the window. The cairo device lasts from InitGL to ReleaseGL, and each paint wraps
 * the current DC in a surface of its own for the tree to draw on.
 */
#include "opengl/CGLLightWidgetAdapter.h"

#include "graphics/draw/CairoDrawSurface.h"

#include "core/containers/I2DGraphics.h"

#include <GL/glew.h>

namespace Morvo::GUI::OpenGL
{

CGLLightWidgetAdapter::CGLLightWidgetAdapter(ILightWidget* root, bool owned)
    : COpenGLWidgetBase(true), CWidgetEventsTarget(CWidget::GetEventsTarget()), m_root(root, owned),
      m_mouseTarget(root, m_inputManager)
{
    root->SetHost(this, &m_inputManager);
    root->GetEnabledChangedEvent().AddListener(m_rootEnabledCommand);
    if (Graphics::I2DGraphics* content = root->GetContentGraphics())
        content->GetSizeChangedEvent()->AddListener(m_rootSizeCommand);
    // The listeners report later changes only, so the window takes over the root's present size
    // and enabled state by hand.
    OnRootContentSizeChanged();
    OnRootEnabledChanged();
}

CGLLightWidgetAdapter::~CGLLightWidgetAdapter()
{
    ILightWidget* root = m_root.Get();
    // A root that is not owned can outlive this adapter, so both commands come off while they
    // still exist.
    root->GetEnabledChangedEvent().RemoveListener(&m_rootEnabledCommand);
    if (Graphics::I2DGraphics* content = root->GetContentGraphics())
        content->GetSizeChangedEvent()->RemoveListener(&m_rootSizeCommand);
    root->SetParent(nullptr, true);
    DestroyCairoGLDevice(m_device);
    m_device = nullptr;
}

void CGLLightWidgetAdapter::Clear()
{
    // Focus and hover point into the tree, so they are dropped before their widgets can go.
    m_inputManager.SetFocusWidget(nullptr);
    m_mouseTarget.m_hover = nullptr;
    m_root->RemoveAllChildren();
}

bool CGLLightWidgetAdapter::HitTestPoint(const Core::C2DPoint& point) const
{
    return IsMouseSensitive() && FindLightWidgetAt(m_root.Get(), point);
}

void CGLLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    m_root->SetMouseSensitive(sensitive);
    CWidgetRoot::SetMouseSensitive(sensitive);
}

void CGLLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    m_root->SetCursor(cursor);
}

const ICursor* CGLLightWidgetAdapter::GetCursor() const
{
    return m_root.Get() ? m_root->GetCursor() : nullptr;
}

void CGLLightWidgetAdapter::OnSize(ISizeEvent& event)
{
    if (Graphics::I2DGraphics* content = m_root->GetContentGraphics())
        content->SetSize(event.GetSize());
    CWidgetEventsTarget::OnSize(event);
}

void CGLLightWidgetAdapter::OnEnable(IEnableEvent& event)
{
    m_root->SetEnabled(event.IsEnabled());
    CWidgetEventsTarget::OnEnable(event);
}

void CGLLightWidgetAdapter::OnDestroy(IEvent& event)
{
    m_inputManager.SetFocusWidget(nullptr);
    m_mouseTarget.m_hover = nullptr;
    CWidgetEventsTarget::OnDestroy(event);
}

void CGLLightWidgetAdapter::OnRootContentSizeChanged()
{
    if (const Graphics::I2DGraphics* content = m_root->GetContentGraphics())
        SetSize(content->GetSize());
}

void CGLLightWidgetAdapter::OnRootEnabledChanged()
{
    SetEnabled(m_root->IsEnabled());
}

void CGLLightWidgetAdapter::InitGL()
{
    // A repeated InitGL gives back the earlier device before its pointer is overwritten.
    DestroyCairoGLDevice(m_device);
    m_device = CreateCairoGLDevice(GetContext());
}

void CGLLightWidgetAdapter::ReleaseGL()
{
    DestroyCairoGLDevice(m_device);
    m_device = nullptr;
}

void CGLLightWidgetAdapter::DrawOverlay(const Core::C2DRectangle&)
{
    // RenderGL is empty here, so this is the paint's clear; it precedes the early returns so that
    // those paints show an empty frame.
    glClear(GL_COLOR_BUFFER_BIT);
    const ws::DcId dc = ws::gl::current_dc();
    // Without a device or DC there is no surface to build on.
    if (!m_device || !dc)
        return;
    Graphics::I2DGraphics* tree = m_root->GetGraphics();
    if (!tree)
        return;
    const Core::C2DSize size = tree->GetSize();
    cairo_t* context = CreateCairoGLSurface(m_device, dc, size.width, size.height);
    if (!context)
        return;
    // The surface's tear-down uploads the picture, before the base swaps.
    Graphics::CairoDrawSurface surface(context);
    // Drops the reference from creation; the draw below relies on the surface holding its own.
    cairo_destroy(context);
    tree->Draw(&surface);
}

} // namespace Morvo::GUI::OpenGL
