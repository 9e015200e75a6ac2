/*
 * Creates the native window behind a widget, ties the two together and keeps the state that
 * painting depends on. Position, size, visibility and enabled state set on the widget beforehand
 * go into the creation parameters. A window of the toolkit's own class carries the widget pointer
 * and is attached from its create message, whereas a system control is attached once creation has
 * returned. With an off-screen mode set, RedrawRect also gathers the invalidated rectangles into
 * one pending region, which lives until the mode is switched off or the widget is destroyed.
 */
#include "gui/widgets/CWidget.h"

#include "gui/events/CWin32Events.h"
#include "gui/events/CWin32NativeEvent.h"
#include "gui/widgets/CCursor.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/WindowFunctions.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/CBitmap.h"
#include "graphics/draw/COffscreen.h"
#include "graphics/draw/CSimple2DRegion.h"

#include "core/system/CModuleFile.h"
#include "core/threads/CWin32WindowClassManager.h"

#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/window.h"

namespace Morvo::GUI
{

namespace
{

constexpr int kUseDefault = int(0x80000000u);
// No size, move, redraw, activation, bit copy or owner order; deferred
// erase; asynchronous.
constexpr uint32_t kRaiseFlags = 0x631B;

const void* ModuleInstance()
{
    static const void* const module = System::CModuleFile(static_cast<const void*>(nullptr)).GetHandle();
    return module;
}

// The empty rectangle has no effect, since the flags rule out both moving and sizing. A window
// that is not a child keeps its place in the order.
void RaiseChild(ws::WindowId window)
{
    if (IsChildWindow(window))
        ws::set_pos(window, ws::place_top, ws::Rect{}, kRaiseFlags);
}

} // namespace

CWidget::CWidget()
{
    std::unique_ptr<CCursor> arrow(CreateSystemCursor(0));
    SetCursor(arrow.get());
}

CWidget::~CWidget()
{
    // The pending region is a raw handle and has to be deleted by hand. The header only
    // forward-declares the buffer types, so this destructor must be compiled where they are
    // complete.
    ReleaseBuffers();
    DeletePending();
}

const char* CWidget::ChildClassName(bool doubleClicks)
{
    // Static, so that the returned pointers stay valid after the call; each name is built once.
    static const Core::CCharString plain = MakeModuleScopedName("_Morvo_GUI_ChildWindowClass64_");
    static const Core::CCharString clicks = MakeModuleScopedName("_Morvo_GUI_DoubleClickChildWindowClass64_");
    return doubleClicks ? clicks.GetString() : plain.GetString();
}

bool CWidget::CreateChildWindow(ws::WindowId parent, bool clipChildren, bool doubleClicks,
                                uint32_t classStyle)
{
    if (m_window)
        Destroy();
    ws::ClassDesc description;
    description.name = ChildClassName(doubleClicks);
    description.module = ModuleInstance();
    description.proc = &CWidget::ClassWindowProc;
    // The style belongs to the class, not to the window: the first registration of a name fixes
    // it, and a later call with another classStyle uses the class as it stands.
    description.class_style = classStyle | (doubleClicks ? ws::cs::double_clicks : 0);
    // Refused when the class exists, which is fine.
    CWin32WindowClassManager::GetInstance().RegisterClass(description);

    uint32_t style = ws::styles::child | ws::styles::clip_siblings;
    if (IsVisible())
        style |= ws::styles::visible;
    if (clipChildren)
        style |= ws::styles::clip_children;
    if (!IsEnabled())
        style |= ws::styles::disabled;
    ws::CreateParams params;
    params.class_name = description.name;
    params.style = style;
    params.x = m_position.x;
    params.y = m_position.y;
    params.w = m_size.width;
    params.h = m_size.height;
    params.parent_or_owner = parent;
    params.module = description.module;
    // ClassWindowProc casts this back from an untyped pointer to CWidget*, so it must be passed as
    // exactly that type.
    params.param = this;
    return ws::create_window(params) != nullptr;
}

bool CWidget::CreateChild(IWidget* parent, bool clipChildren, bool doubleClicks, uint32_t classStyle)
{
    return CreateChildWindow(parent ? parent->GetHandle() : nullptr, clipChildren, doubleClicks, classStyle);
}

bool CWidget::Create(ws::WindowId parent)
{
    return CreateChildWindow(parent, false, false, 0);
}

bool CWidget::CreateInWidget(ILightWidget* widget)
{
    IWidget* host = widget ? widget->GetHost() : nullptr;
    if (!host)
        return false;
    const Core::C2DPoint at = widget->GetWindowPosition();
    // Must come before Create, because the window is made at the stored position. A widget at (5,
    // 5) in a light widget placed at (30, 40) is created at (35, 45).
    MoveBy(Core::C2DVector(at.x, at.y));
    return Create(host);
}

bool CWidget::CreateInWindow(IWindow* window)
{
    if (!window)
        return false;
    // Create takes a widget as parent, so the window's handle is looked up or wrapped as one
    // first.
    IWidget* wrapper = LookupOrCreateWidget(window->GetHandle());
    const bool created = wrapper && Create(wrapper);
    window->SetContent(this, 0);
    return created;
}

bool CWidget::CreateNativeControl(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                                  IWidget* parent)
{
    if (m_window)
        Destroy();
    if (IsVisible())
        style |= ws::styles::visible;
    if (!IsEnabled())
        style |= ws::styles::disabled;
    ws::CreateParams params;
    params.ex_style = exStyle;
    params.class_name = className ? className : "";
    params.title = title ? title : "";
    params.style = style;
    params.x = m_position.x;
    params.y = m_position.y;
    params.w = m_size.width;
    params.h = m_size.height;
    params.parent_or_owner = parent ? parent->GetHandle() : nullptr;
    const ws::WindowId window = ws::create_window(params);
    if (!window)
        return false;
    // A system class does not run ClassWindowProc, so the widget is tied to the window only now;
    // messages sent during creation have not reached it.
    Attach(window);
    RaiseChild(window);
    return true;
}

intptr_t CWidget::ClassWindowProc(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2)
{
    // Only a create message that carries a widget is handled here; whatever else arrives,
    // including messages sent before it, gets the default treatment.
    if (message == ws::msg::create && p2)
    {
        const auto* info = reinterpret_cast<const ws::CreateInfo*>(p2);
        if (info->params && info->params->param)
        {
            auto* widget = static_cast<CWidget*>(info->params->param);
            // Attached before the event is handled, so that handlers of the create message find
            // the widget with its window.
            widget->Attach(window);
            CWin32NativeEvent event(window, message, p1, p2);
            widget->HandleEvent(event);
            RaiseChild(window);
            return event.GetResult();
        }
    }
    return ws::default_proc(window, message, p1, p2);
}

bool CWidget::AppliesOpacity() const
{
    Graphics::I2DGraphics* graphics = GetDrawer();
    // Not a pure query: asking also hands the widget's current opacity to the drawer.
    return graphics && graphics->SetOpacity(GetOpacity());
}

bool CWidget::IsTransparent() const
{
    if (!IsChildWindow(m_window))
        return false;
    // An opacity of 0.5 makes the widget transparent whatever it draws; at 1.0 the drawer decides.
    if (GetOpacity() < 1.0)
        return true;
    const Graphics::I2DGraphics* graphics = GetDrawer();
    return graphics && graphics->HasTransparency();
}

bool CWidget::HitTestPoint(const Core::C2DPoint& point) const
{
    if (!IsMouseSensitive())
        return false;
    if (IsTransparent() && IsChildWindow(m_window))
    {
        const Graphics::I2DGraphics* graphics = GetDrawer();
        // While this window holds the mouse capture the drawer is not asked, so a drag goes on
        // over spots that the picture leaves open.
        return !graphics || ws::capture() == m_window || graphics->HitTest(point);
    }
    return true;
}

void CWidget::SetSize(const Core::C2DSize& size)
{
    // The drawer is resized directly only while there is no window.
    if (Graphics::I2DGraphics* graphics = GetDrawer(); graphics && !m_window)
        graphics->SetSize(size);
    CWidgetBase::SetSize(size);
}

void CWidget::SetOffscreenMode(int mode)
{
    m_offscreenMode = mode;
    // Changing from one buffered mode to the other drops nothing here.
    if (mode == kNoOffscreen)
    {
        ReleaseBuffers();
        DeletePending();
    }
}

void CWidget::RedrawRect(const Core::C2DRectangle& rectangle, bool allChildren)
{
    CWidgetBase::RedrawRect(rectangle, allChildren);
    // The base class has already been told of the redraw; only the recording for the buffer is
    // skipped.
    if (rectangle.width == 0 || rectangle.height == 0 || m_offscreenMode == kNoOffscreen)
        return;
    // The pending region belongs to the window's thread; posted commands
    // run there before the paint they are for.
    if (IsOffWidgetThread())
        PostToWidgetThread([this, rectangle] { AddPending(rectangle); });
    else
        AddPending(rectangle);
}

void CWidget::AddPending(const Core::C2DRectangle& rectangle)
{
    // Tested again because a posted call can run after the mode was switched off, and would
    // otherwise bring back the region that SetOffscreenMode deleted.
    if (m_offscreenMode == kNoOffscreen)
        return;
    // The region takes edges, not a size: x 20 with width 10 runs from 20 to 30.
    const ws::GdiId area =
        ws::rect_region(ws::Rect{rectangle.x, rectangle.y, rectangle.Right(), rectangle.Bottom()});
    // Combining needs an existing target, so the first rectangle is joined to an empty region.
    if (!m_pending)
        m_pending = ws::rect_region(ws::Rect{0, 0, 0, 0});
    // A union, not a bounding box: with 0 to 10 pending and 20 to 30 added, the gap between them
    // stays out.
    ws::combine(m_pending, m_pending, area, ws::Combine::or_);
    ws::delete_object(area);
}

void CWidget::DeletePending()
{
    if (m_pending)
        ws::delete_object(m_pending);
    // Null tells AddPending to start a new region and keeps a second call from deleting the old
    // handle again.
    m_pending = nullptr;
}

// Leaves the pending region alone; giving up buffering altogether takes DeletePending as well.
void CWidget::ReleaseBuffers()
{
    m_dibBuffer.reset();
    m_deviceBuffer.reset();
}

} // namespace Morvo::GUI
