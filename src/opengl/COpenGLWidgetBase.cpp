/*
 * Runs an OpenGL context inside a window and calls the GL hooks of derived classes with it
 * current. Create makes the window, and OnCreate builds the context within that window's create
 * message; if a multisampling format is found, the pair is thrown away and made again before
 * InitGL. Later the size, paint and destroy messages bind the context just for their hook. m_dc is
 * set only while such a binding is open, except in OnPaint, which uses the paint's own DC.
 */
#include "opengl/COpenGLWidgetBase.h"

#include "gui/events/CWin32NativeEvent.h"

#include "ws/codes.h"
#include "ws/paint.h"

#include <GL/glew.h>

#include <cstring>

namespace Morvo::GUI::OpenGL
{

namespace
{

const char* GLText(GLenum name)
{
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

} // namespace

COpenGLWidgetBase::COpenGLWidgetBase(bool multisampling) : m_multisampling(multisampling)
{
    // Painted straight from GL, never through a buffer.
    SetOffscreenMode(kNoOffscreen);
}

COpenGLWidgetBase::~COpenGLWidgetBase()
{
    if (m_dc)
        DoneCurrent();
    // Null after a destroy message, so a context is not deleted twice.
    if (m_context)
        ws::gl::delete_context(m_context);
}

bool COpenGLWidgetBase::CreateGLWindow(IWidget* parent)
{
    return CreateChild(parent, true, false, ws::cs::own_dc);
}

bool COpenGLWidgetBase::Create(IWidget* parent)
{
    // Tells OnCreate to choose a format from the descriptor.
    m_pixelFormat = -1;
    m_descriptor = ws::gl::PixelFormatDesc{};
    m_descriptor.flags =
        ws::gl::pfd::support_opengl | ws::gl::pfd::draw_to_window | ws::gl::pfd::double_buffer;
    m_descriptor.color_bits = 32;
    m_descriptor.depth_bits = 32;
    bool created = CreateGLWindow(parent);
    if (!created)
        return false;

    m_dc = ws::window_dc(m_window);
    const bool current = ws::gl::make_current(m_dc, m_context);
    if (current)
    {
        m_vendor = GLText(GL_VENDOR);
        m_renderer = GLText(GL_RENDERER);
        m_version = GLText(GL_VERSION);
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (m_multisampling && extensions && std::strstr(extensions, "GL_ARB_multisample"))
            TryMultisampling(parent, created);
    }
    // After a failed rebuild both are null, so InitGL sees only a finished context.
    if (m_context && m_dc)
        InitGL();
    ws::gl::make_current(nullptr, nullptr);
    if (m_dc)
        ws::release_dc(m_window, m_dc);
    m_dc = nullptr;
    return created;
}

bool COpenGLWidgetBase::TryMultisampling(IWidget* parent, bool& created)
{
    // The lookup needs a current context, which the first window provides.
    auto choose = reinterpret_cast<ws::gl::ChooseFormatFn>(ws::gl::proc_address("wglChoosePixelFormatARB"));
    if (!choose)
        return false;
    namespace attr = ws::gl::attr;
    for (int samples : {4, 2})
    {
        // clang-format off
        const int attributes[] = {
            attr::draw_to_window, 1,
            attr::support_opengl, 1,
            attr::acceleration, attr::full_acceleration,
            attr::color_bits, 24,
            attr::alpha_bits, 8,
            attr::depth_bits, 16,
            attr::stencil_bits, 0,
            attr::double_buffer, 1,
            attr::sample_buffers, 1,
            attr::samples, samples,
            0, 0};
        // clang-format on
        const float noFloats[] = {0, 0};
        int format = 0;
        unsigned found = 0;
        if (!choose(m_dc, attributes, noFloats, 1, &format, &found) || found < 1)
            continue;
        // A window's pixel format can be set only once, so the window is replaced. The format is
        // stored first because OnCreate reads it during CreateGLWindow.
        m_pixelFormat = format;
        ws::gl::make_current(nullptr, nullptr);
        ws::gl::delete_context(m_context);
        m_context = nullptr;
        ws::release_dc(m_window, m_dc);
        m_dc = nullptr;
        // The destroy message brings ReleaseGL before any InitGL, so overrides must accept having
        // nothing to release.
        Destroy();
        created = CreateGLWindow(parent);
        if (created)
        {
            m_dc = ws::window_dc(m_window);
            ws::gl::make_current(m_dc, m_context);
        }
        // Means that the first window was replaced; whether the second exists is in `created`.
        return true;
    }
    return false;
}

void COpenGLWidgetBase::MakeCurrent()
{
    // Closes a binding left open, so its DC is not lost. Pairs do not nest: an inner DoneCurrent
    // ends the outer one too.
    if (m_dc)
        DoneCurrent();
    m_dc = ws::window_dc(m_window);
    ws::gl::make_current(m_dc, m_context);
}

void COpenGLWidgetBase::DoneCurrent()
{
    ws::gl::make_current(nullptr, nullptr);
    if (m_dc)
        ws::release_dc(m_window, m_dc);
    m_dc = nullptr;
}

template <class F>
void COpenGLWidgetBase::WithContext(F&& hook)
{
    MakeCurrent();
    hook();
    DoneCurrent();
}

void COpenGLWidgetBase::OnCreate(INativeEvent& native)
{
    const ws::WindowId window = native.GetWindowHandle();
    const ws::DcId dc = ws::window_dc(window);
    if (m_pixelFormat == -1)
        m_pixelFormat = ws::gl::choose_format(dc, m_descriptor);
    // The format must be on the DC before the context is created from it.
    ws::gl::set_format(dc, m_pixelFormat, m_descriptor);
    m_context = ws::gl::create_context(dc);
    ws::release_dc(window, dc);
    native.SetResult(0);
}

void COpenGLWidgetBase::OnPaint()
{
    const ws::PaintInfo paint = ws::begin_paint(m_window);
    if (ws::gl::make_current(paint.dc, m_context))
    {
        RenderGL();
        const Core::C2DSize size = GetSize();
        DrawOverlay(Core::C2DRectangle(Core::C2DPoint(0, 0), size));
        ws::gl::swap_buffers(paint.dc);
    }
    ws::gl::make_current(nullptr, nullptr);
    // Runs even when the context could not be bound: without it the window stays invalid and paint
    // messages keep coming.
    ws::end_paint(m_window, paint);
}

void COpenGLWidgetBase::DispatchEvent(IEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    switch (native.GetMessage())
    {
    case ws::msg::create:
        CWidget::DispatchEvent(event);
        // A refused creation gets no context.
        if (native.GetResult() == ws::create_abort)
            return;
        OnCreate(native);
        return;
    case ws::msg::size:
        CWidget::DispatchEvent(event);
        WithContext([this] { ResizeGL(); });
        return;
    case ws::msg::paint:
        OnPaint();
        native.SetResult(0);
        return;
    case ws::msg::destroy:
        // The hook needs the context and the window alive, so both go after it.
        WithContext([this] { ReleaseGL(); });
        ws::gl::delete_context(m_context);
        m_context = nullptr;
        CWidget::DispatchEvent(event);
        return;
    default:
        CWidget::DispatchEvent(event);
        return;
    }
}

} // namespace Morvo::GUI::OpenGL
