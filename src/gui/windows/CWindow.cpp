/*
 * Creates top-level windows from cached state and turns their native messages into calls on an
 * events target and a keyboard target. The creation calls for frame, dialog and generic windows
 * end in CreateOfKind, which registers the class and passes the object along as the creation
 * parameter. ClassWindowProc picks it up at the create message and attaches it. From then on
 * messages come through the base class's HandleEvent, which calls DispatchEvent here; other
 * messages and unwanted keys go on to the base dispatch.
 */
#include "gui/windows/CWindow.h"

#include "gui/events/CWin32Events.h"
#include "gui/events/CWin32NativeEvent.h"
#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "gui/widgets/WindowFunctions.h"

#include "core/system/CModuleFile.h"
#include "core/threads/CWin32WindowClassManager.h"

#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/window.h"

namespace Morvo::GUI
{

namespace
{

// WS_OVERLAPPEDWINDOW with WS_CLIPCHILDREN.
constexpr uint32_t kFrameStyle = ws::styles::overlapped_window | ws::styles::clip_children;

const void* ModuleInstance()
{
    static const void* const module = System::CModuleFile(static_cast<const void*>(nullptr)).GetHandle();
    return module;
}

void RegisterWindowClass(const char* name, uint32_t classStyle, int background)
{
    ws::ClassDesc description;
    description.name = name;
    description.module = ModuleInstance();
    description.proc = &CWindow::ClassWindowProc;
    description.class_style = classStyle;
    description.background = ws::sys_brush(background);
    // Refused when the class exists, which is fine.
    CWin32WindowClassManager::GetInstance().RegisterClass(description);
}

} // namespace

const char* CWindow::FrameClassName()
{
    static const Core::CCharString name = MakeModuleScopedName("_Morvo_GUI_FrameWindowClass_");
    return name.GetString();
}

const char* CWindow::DialogClassName()
{
    static const Core::CCharString name = MakeModuleScopedName("_Morvo_GUI_DialogWindowClass64_");
    return name.GetString();
}

// The missing close box is a class style, not a window style, so it needs a class of its own.
const char* CWindow::GenericClassName(bool closeBox)
{
    static const Core::CCharString plain = MakeModuleScopedName("_Morvo_GUI_GenericWindowClass_");
    static const Core::CCharString noClose = MakeModuleScopedName("_Morvo_GUI_GenericWindowClass_NoClose");
    return closeBox ? plain.GetString() : noClose.GetString();
}

bool CWindow::CreateInWindow(IWindow* window)
{
    return CreateNativeWindow(window ? window->GetHandle() : nullptr);
}

bool CWindow::Create(IWidget* parent)
{
    return CreateNativeWindow(parent ? parent->GetHandle() : nullptr);
}

bool CWindow::CreateInWidget(ILightWidget* widget)
{
    // Create would take a null host as no owner and make a free window, so that case fails here
    // instead.
    IWidget* host = widget ? widget->GetHost() : nullptr;
    return host && Create(host);
}

// kCloseBox and kToolWindow leave no trace here: CreateGenericWindow turns them into the class and
// the extended style. Flags 0x22, minimize box with title bar, give clip_children, sys_menu,
// minimize_box and border; flags 0 give clip_children, border and popup.
uint32_t CWindow::GenericStyle(uint32_t flags)
{
    uint32_t style = ws::styles::clip_children;
    const bool minimize = flags & kMinimizeBox;
    const bool maximize = flags & kMaximizeBox;
    // Windows needs sys_menu for a title bar to carry these boxes, so either one brings it along.
    if (minimize || maximize)
        style |= ws::styles::sys_menu;
    if (minimize)
        style |= ws::styles::minimize_box;
    if (maximize)
        style |= ws::styles::maximize_box;
    if (!(flags & kBorderless))
        style |= ws::styles::border;
    if (flags & kSystemMenu)
        style |= ws::styles::sys_menu;
    if (!(flags & kTitleBar))
        style |= ws::styles::popup;
    if (flags & kResizable)
        style |= ws::styles::thick_frame;
    return style;
}

// Lets the window come up already shown or disabled, as SetVisible and SetEnabled left the flags
// while there was no window.
uint32_t CWindow::StateStyle() const
{
    uint32_t style = 0;
    if (IsVisible())
        style |= ws::styles::visible;
    if (!IsEnabled())
        style |= ws::styles::disabled;
    return style;
}

bool CWindow::CreateFrameWindow(ws::WindowId owner, uint32_t extraStyle, uint32_t extendedStyle)
{
    return CreateOfKind(EKind::Frame, owner, extraStyle | kFrameStyle, extendedStyle, true);
}

bool CWindow::CreateDialogWindow(ws::WindowId owner, uint32_t extraStyle)
{
    return CreateOfKind(EKind::Dialog, owner, extraStyle | kFrameStyle, ws::ex_styles::tool_window, true);
}

bool CWindow::CreateGenericWindow(ws::WindowId owner, uint32_t flags)
{
    return CreateOfKind(EKind::Generic, owner, GenericStyle(flags),
                        (flags & kToolWindow) ? ws::ex_styles::tool_window : 0, (flags & kCloseBox) != 0);
}

bool CWindow::CreateToolFrameWindow(ws::WindowId owner)
{
    return CreateFrameWindow(owner, 0, ws::ex_styles::tool_window);
}

bool CWindow::CreateOfKind(EKind kind, ws::WindowId owner, uint32_t style, uint32_t extendedStyle,
                           bool closeBox)
{
    // Cleared before Destroy, so that replacing an earlier window is not reported as the user
    // closing it.
    m_userClosedFlag = false;
    if (m_window)
        Destroy();
    const char* className = kind == EKind::Frame    ? FrameClassName()
                            : kind == EKind::Dialog ? DialogClassName()
                                                    : GenericClassName(closeBox);
    RegisterWindowClass(className, kind == EKind::Generic && !closeBox ? ws::cs::no_close : 0,
                        kind == EKind::Dialog ? ws::color_index::btn_face : ws::color_index::window);

    ws::CreateParams params;
    params.ex_style = extendedStyle;
    params.class_name = className;
    params.style = style | StateStyle();
    const Core::C2DPoint at = GetPosition();
    params.x = at.x;
    params.y = at.y;
    params.w = m_size.width;
    params.h = m_size.height;
    params.parent_or_owner = owner;
    params.module = ModuleInstance();
    // ClassWindowProc casts this untyped pointer straight back to CWindow, so it has to be passed
    // as exactly that type.
    params.param = this;
    // Attach and the create handling run inside this call, so m_window is already set when it
    // succeeds; a refused create gives null.
    const bool created = ws::create_window(params) != nullptr;
    ApplyTitleAndOpacity();
    return created;
}

// Passes no creation parameter, so not even ClassWindowProc could find the object, and it is
// attached by hand once the window exists. Messages sent during creation go past it, and OnCreate
// is not called.
bool CWindow::CreateAndAttach(uint32_t extendedStyle, const char* className, const char* windowName,
                              uint32_t style, ws::WindowId owner)
{
    ws::CreateParams params;
    params.ex_style = extendedStyle;
    params.class_name = className ? className : "";
    params.title = windowName ? windowName : "";
    params.style = style;
    const Core::C2DPoint at = GetPosition();
    params.x = at.x;
    params.y = at.y;
    params.w = m_size.width;
    params.h = m_size.height;
    params.parent_or_owner = owner;
    const ws::WindowId window = ws::create_window(params);
    if (!window)
        return false;
    SetNativeWindowText(window, m_title.GetString());
    SetLayeredAlpha(window, m_opacity);
    Attach(window);
    return true;
}

void CWindow::ApplyTitleAndOpacity()
{
    if (!m_window)
        return;
    SetNativeWindowText(m_window, m_title.GetString());
    SetLayeredAlpha(m_window, m_opacity);
}

// Serves a window on its own only up to the create message. Attach then puts SubclassWindowProc in
// place, but the create message is already being delivered here, so it is handed to HandleEvent
// directly. Earlier messages, and later ones passed on to this procedure as the previous one, get
// the default handling.
intptr_t CWindow::ClassWindowProc(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2)
{
    if (message == ws::msg::create && p2)
    {
        const auto* info = reinterpret_cast<const ws::CreateInfo*>(p2);
        if (info->params && info->params->param)
        {
            auto* object = static_cast<CWindow*>(info->params->param);
            object->Attach(window);
            CWin32NativeEvent event(window, message, p1, p2);
            object->HandleEvent(event);
            return event.GetResult();
        }
    }
    return ws::default_proc(window, message, p1, p2);
}

void CWindow::DispatchEvent(INativeEvent& event)
{
    // A target may have ended the window while it was asked, for example in WantsKey; with
    // m_window gone there is nothing left to pass on to.
    auto byDefault = [this, &event]
    {
        if (m_window)
            CWindowBase::DispatchEvent(event);
    };
    switch (event.GetMessage())
    {
    case ws::msg::create:
    {
        CWin32OpenEvent open(event);
        if (GetEventsTarget().OnCreate(open))
        {
            event.SetResult(0);
            // Gives the current default button its look again now that OnCreate has run, and
            // registers it if it was not; without a default this changes nothing.
            m_defaultButtons.SetDefaultButton(m_defaultButtons.GetDefaultButton());
        }
        else
            event.SetResult(ws::create_abort);
        return;
    }
    case ws::msg::destroy:
    {
        Private::CEvent plain(event);
        GetEventsTarget().OnDestroy(plain);
        return;
    }
    case ws::msg::move:
    {
        GetPosition();
        CWin32PositionEvent moved(event);
        GetEventsTarget().OnMove(moved);
        return;
    }
    case ws::msg::size:
    {
        GetSize();
        CWin32SizeEvent sized(event);
        GetEventsTarget().OnSize(sized);
        return;
    }
    case ws::msg::enable:
    {
        CWin32EnableEvent enabled(event);
        GetEventsTarget().OnEnable(enabled);
        return;
    }
    case ws::msg::set_focus:
    case ws::msg::kill_focus:
    {
        Private::CEvent plain(event);
        if (event.GetMessage() == ws::msg::set_focus)
            GetKeyboardTarget().OnSetFocus(plain);
        else
            GetKeyboardTarget().OnKillFocus(plain);
        return;
    }
    case ws::msg::get_dlg_code:
        // With the built-in target the window keeps its normal answer; a subclass's own target
        // asks for every key, so dialog handling does not swallow them.
        if (&GetKeyboardTarget() == &m_keyboardTarget)
            byDefault();
        else
            event.SetResult(ws::dlgc::want_all_keys);
        return;
    case ws::msg::key_down:
    case ws::msg::character:
    case ws::msg::key_up:
    {
        CWin32KeyEvent key(event);
        // Tab moves the focus before the keyboard target is asked; only its key up still goes to
        // WantsKey.
        if (event.GetMessage() != ws::msg::key_up && key.GetKey() == EKeyKind::Tab)
        {
            MoveFocusToNextTabStop();
            return;
        }
        if (!GetKeyboardTarget().WantsKey(key))
            byDefault();
        else if (event.GetMessage() == ws::msg::key_up)
            GetKeyboardTarget().OnKeyUp(key);
        else
            GetKeyboardTarget().OnKeyDown(key);
        return;
    }
    case ws::msg::hot_key:
    {
        CWin32HotKeyEvent hotKey(event);
        GetKeyboardTarget().OnHotKey(hotKey);
        return;
    }
    default:
        byDefault();
        return;
    }
}

// Walks the siblings of the focused window, or starts at the first child when this window has the
// focus itself. With siblings A, B, C in z-order and the focus on B, Tab tries A, then wraps to C,
// then B; with Shift it tries C, A, B.
void CWindow::MoveFocusToNextTabStop()
{
    // A negative state means the key is held down.
    const bool shift = ws::key_state(ws::key::l_shift) < 0 || ws::key_state(ws::key::r_shift) < 0;
    const ws::Rel step = shift ? ws::Rel::next : ws::Rel::prev;
    const ws::Rel wrap = shift ? ws::Rel::first : ws::Rel::last;
    auto advance = [step, wrap](ws::WindowId from)
    {
        const ws::WindowId next = ws::relative(from, step);
        return next ? next : ws::relative(from, wrap);
    };
    const ws::WindowId focus = ws::focus();
    const ws::WindowId first = !focus              ? nullptr
                               : focus == m_window ? ws::relative(m_window, ws::Rel::first_child)
                                                   : advance(focus);
    // Nothing to start from, or a full round without a tab stop: the focus
    // stays where it is.
    if (!first)
        return;
    ws::WindowId candidate = first;
    while (!ws::is_enabled(candidate) || !IsTabStopWindow(candidate))
    {
        candidate = advance(candidate);
        if (!candidate || candidate == first)
            return;
    }
    ws::set_focus(candidate);
}

} // namespace Morvo::GUI
