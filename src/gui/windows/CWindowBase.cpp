/*
 * Binds an object to a native window by replacing its window procedure, and runs the messages
 * through a fixed path. SubclassWindowProc finds the object by a property on the window and calls
 * HandleEvent, which surrounds the dispatch with a pre-handler and a post-handler. The visible and
 * enabled flags are cached, and the native window follows them by posted commands.
 * m_userClosedFlag links several messages: a close command or Escape sets it, and FireCloseEvents
 * reads and resets it.
 */
#include "gui/windows/CWindowBase.h"

#include "gui/events/CWin32Events.h"
#include "gui/events/CWin32NativeEvent.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "gui/widgets/WindowFunctions.h"
#include "gui/windows/CApplication.h"
#include "gui/windows/IButton.h"

#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/window.h"

namespace Morvo::GUI
{

namespace
{

bool ExecuteApplicationAccelerator(uint16_t id)
{
    CApplication* application = CApplication::GetInstance();
    return application && application->ExecuteAccelerator(id);
}

CWindowBase* WindowOf(ws::WindowId window)
{
    return static_cast<CWindowBase*>(GetWindowObjectFromProperty(window));
}

} // namespace

CWindowBase::CWindowBase() : m_timers(this)
{
    m_size = Core::C2DSize(ws::use_default, ws::use_default);
}

CWindowBase::~CWindowBase()
{
    m_runningModal = false;
    if (m_modal)
    {
        m_modal = false;
        // The owner is enabled while this window still exists, so the system can activate it when
        // the window goes.
        if (const ws::WindowId owner = GetParentWindowHandle())
            ws::enable(owner, true);
    }
    const ws::WindowId window = m_window;
    Detach();
    if (window)
        ws::destroy_window(window);
    m_content.Release();
}

void CWindowBase::Attach(ws::WindowId window)
{
    if (!m_content.Get())
        if (IWidget* own = LookupOrCreateWidget(window))
        {
            m_content.Set(own, false);
            if (Core::IEventProvider* sized = own->GetSizeChangedEvent())
            {
                sized->AddListener(m_resizeToContent);
                m_contentListener = true;
            }
        }
    const ws::WindowProc previous = ws::set_window_proc(window, &CWindowBase::SubclassWindowProc);
    SetWindowObjectProperty(window, this);
    // On a second Attach the window already has this procedure; storing it as the previous one
    // would make it call itself without end.
    if (previous != &CWindowBase::SubclassWindowProc)
        m_previousProc = previous;
    m_window = window;
    m_invoker.SetWindowHandle(window);
}

void CWindowBase::ReleaseOwnContent()
{
    RemoveContentListener();
    // Content the window made for itself has the same handle; content with another handle stays.
    // The test needs m_window, so Detach calls this before clearing it.
    if (IWidget* content = m_content.Get(); content && content->GetHandle() == m_window)
        m_content.Detach();
}

void CWindowBase::Detach()
{
    if (m_window)
    {
        ReleaseOwnContent();
        if (m_previousProc)
            ws::set_window_proc(m_window, m_previousProc);
        SetWindowObjectProperty(m_window, nullptr);
    }
    m_previousProc = nullptr;
    m_window = nullptr;
    m_invoker.SetWindowHandle(nullptr);
    m_invoker.ClearPending();
}

intptr_t CWindowBase::SubclassWindowProc(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2)
{
    // Commands from accelerators carry 1 in the high word and a zero p2: p1 0x10064 is accelerator
    // 100. One the application does not execute goes on as an ordinary message.
    if ((message == ws::msg::command || message == ws::msg::sys_command) && p2 == 0 &&
        ((p1 >> 16) & 0xFFFF) == 1)
        if (ExecuteApplicationAccelerator(uint16_t(p1 & 0xFFFF)))
            return 0;
    CWindowBase* object = WindowOf(window);
    if (!object)
        return ws::default_proc(window, message, p1, p2);
    CWin32NativeEvent event(window, message, p1, p2);
    object->HandleEvent(event);
    return event.GetResult();
}

void CWindowBase::HandleEvent(INativeEvent& event)
{
    Core::INotify* pending = nullptr;
    if (PreHandleEvent(event, pending))
        DispatchEvent(event);
    // Runs even for a stopped message, so a close turned into a hide still fires the close events.
    PostHandleEvent(event, pending);
}

void CWindowBase::DispatchEvent(INativeEvent& event)
{
    if (event.GetMessage() != ws::msg::nc_destroy)
    {
        static_cast<IWindowProc*>(this)->WindowProc(event);
        return;
    }
    // Both are read before Detach clears them; the previous procedure still has to get the
    // window's last message.
    const ws::WindowId window = m_window;
    const ws::WindowProc previous = m_previousProc;
    Detach();
    event.SetResult(
        previous ? ws::call_proc(previous, window, event.GetMessage(), event.GetWParam(), event.GetLParam())
                 : ws::default_proc(window, event.GetMessage(), event.GetWParam(), event.GetLParam()));
}

bool CWindowBase::PreHandleEvent(INativeEvent& event, Core::INotify*& pending)
{
    const uintptr_t p1 = event.GetWParam();
    const intptr_t p2 = event.GetLParam();
    switch (event.GetMessage())
    {
    case ws::msg::move:
    case ws::msg::size:
        GetSize();
        GetPosition();
        if (IWidget* content = m_content.Get())
            content->SetSize(GetClientSize());
        return true;
    case ws::msg::enable:
    {
        const bool enabled = p1 == 1;
        // SetEnabled stores the flag before the native call, so the enable message it causes finds
        // no change here and the event is not sent twice. A change made from outside differs and
        // is announced after the dispatch.
        if (enabled != m_enabled.exchange(enabled))
            pending = &m_enabledChanged;
        return true;
    }
    case ws::msg::close:
        if (!m_hideOnClose)
            return true;
        // Closing becomes hiding: the loop is ended and the owner enabled before the window goes.
        // Result 1 tells PostHandleEvent that the close was taken, and returning false keeps the
        // default handling from destroying the window.
        EndModal();
        SetModal(false);
        SetVisible(false);
        event.SetResult(1);
        return false;
    case ws::msg::nc_destroy:
        // A window that ends while modal would otherwise leave its owner disabled.
        SetModal(false);
        ReleaseOwnContent();
        return true;
    case ws::msg::key_down:
    {
        const EKeyKind key = CWin32KeyEvent(event).GetKey();
        if (key == EKeyKind::Return)
        {
            if (IButton* button = m_defaultButtons.GetDefaultButton())
            {
                button->Click();
                return false;
            }
        }
        else if (key == EKeyKind::Escape && m_closeOnEscape)
        {
            // Set before Destroy, because the destroy message fires the close events and reads the
            // flag.
            m_userClosedFlag = true;
            Destroy();
            return false;
        }
        return true;
    }
    case ws::msg::sys_command:
        // The close command comes before the close message it leads to; a different system command
        // clears the flag again.
        m_userClosedFlag = p1 == ws::sc::close;
        return true;
    case ws::msg::timer:
        m_timers.OnTimer(p1);
        return true;
    case CWin32WindowThreadInvoker::kMessage:
        if (&GetThreadInvoker() != &m_invoker || !CWin32WindowThreadInvoker::IsInvokerMessage(p1, p2))
            return true;
        event.SetResult(CWin32WindowThreadInvoker::AnswerFor(m_invoker.ExecuteMessage(p1, p2)));
        return false;
    default:
        return true;
    }
}

void CWindowBase::FireCloseEvents()
{
    if (m_userClosedFlag)
        m_userClosed.Notify();
    m_destroyed.Notify();
    m_userClosedFlag = false;
}

void CWindowBase::PostHandleEvent(INativeEvent& event, Core::INotify* pending)
{
    if (pending)
        pending->Notify();
    switch (event.GetMessage())
    {
    case ws::msg::create:
        m_timers.StartAllTimers();
        break;
    case ws::msg::destroy:
        FireCloseEvents();
        break;
    case ws::msg::close:
        // Result 0 means the close was not turned into a hide, so m_userClosed is not sent from
        // here; a real destroy reports it from the destroy message.
        if (event.GetResult() == 0)
            m_userClosedFlag = false;
        FireCloseEvents();
        break;
    case ws::msg::move:
        m_positionChanged.Notify();
        break;
    case ws::msg::size:
        m_sizeChanged.Notify();
        break;
    case ws::msg::set_focus:
    case ws::msg::kill_focus:
        m_focusChanged.Notify();
        break;
    default:
        break;
    }
    Private::CEvent plain(event);
    m_events.Notify(plain);
}

void CWindowBase::PostToWindowThread(std::function<void()> work)
{
    m_invoker.Post(new CFunctionCommand(std::move(work)), true);
}

// Without a window only the flag changes and the event fires; CWindow puts the flag into the style
// at creation.
void CWindowBase::SetVisible(bool visible)
{
    if (visible == m_visible.load())
        return;
    m_visible = visible;
    auto show = [this, visible]
    {
        if (m_window)
            ShowNativeWindow(m_window, visible ? ws::sw::show_normal : ws::sw::hide);
    };
    if (IsOffWindowThread())
    {
        PostToWindowThread(
            [this, show]
            {
                show();
                m_visibleChanged.Notify();
            });
        return;
    }
    // Posted even on the window's own thread, so the event below fires before the native window
    // changes.
    if (m_window)
        PostToWindowThread(show);
    m_visibleChanged.Notify();
}

void CWindowBase::SetEnabled(bool enabled)
{
    if (enabled == m_enabled.load())
        return;
    m_enabled = enabled;
    auto enable = [this, enabled]
    {
        if (m_window)
            EnableNativeWindow(m_window, enabled);
    };
    if (IsOffWindowThread())
    {
        PostToWindowThread(
            [this, enable]
            {
                enable();
                m_enabledChanged.Notify();
            });
        return;
    }
    if (m_window)
        PostToWindowThread(enable);
    m_enabledChanged.Notify();
}

void CWindowBase::SetModal(bool modal)
{
    // An unchanged state is left alone, so ending a modality that was not begun cannot enable an
    // owner disabled by something else.
    if (modal == m_modal)
        return;
    m_modal = modal;
    if (const ws::WindowId owner = GetParentWindowHandle())
        ws::enable(owner, !modal);
}

void CWindowBase::RunModal(bool disableOwner)
{
    const ws::WindowId owner = GetParentWindowHandle();
    const bool manageOwner = owner && disableOwner;
    bool ownerWasEnabled = true;
    if (manageOwner)
    {
        // Remembered so that an owner that was already disabled, by an outer dialog for instance,
        // does not come back enabled.
        ownerWasEnabled = ws::is_enabled(owner);
        ws::enable(owner, false);
    }
    // The window system tells a modal window by its owner or by its modal
    // frame: one without an owner wears the frame while its loop runs, or
    // a headless wait would take it for a main window and starve.
    const bool markFrame = m_window && !ws::owner(m_window) && !(ws::style(m_window) & ws::ds::modal_frame);
    if (markFrame)
        SetWindowStyleBits(m_window, ws::ds::modal_frame, true);
    m_runningModal = true;
    // Waiting only while there is still something to wait for: nothing
    // wakes the thread once the loop has been ended or the window is gone.
    while (m_runningModal && m_window)
    {
        ws::Message message;
        // Both conditions are checked again after each message, since handling one may end the
        // loop or the window; messages still queued are then left to the outer loop.
        while (m_window && m_runningModal && ws::peek(message))
        {
            ws::translate(message);
            ws::dispatch(message);
        }
        if (m_runningModal && m_window)
            ws::wait();
    }
    m_runningModal = false;
    // The bit was added only when the window lacked it, so a frame of its own is not stripped
    // here.
    if (markFrame && m_window)
        SetWindowStyleBits(m_window, ws::ds::modal_frame, false);
    if (manageOwner)
    {
        ws::enable(owner, ownerWasEnabled);
        ws::set_focus(owner);
    }
}

} // namespace Morvo::GUI
