#pragma once

#include "gui/events/CWin32WindowThreadInvoker.h"
#include "gui/events/TGUIWin32TimerProvider.h"
#include "gui/windows/CWindowRoot.h"

#include <functional>

namespace Morvo::GUI
{

// A top-level window bound to its native window by subclassing it. Every
// message runs through HandleEvent: the pre-handler (caches, close rules,
// Enter and Escape, timers, the invoker's messages), DispatchEvent, then the
// post-handler (events). SetVisible and SetEnabled may be called from any
// thread: off the window's thread the flag is stored at once and the native
// call and the changed event run in one command posted to the window.
class CWindowBase : public CWindowRoot
{
public:
    CWindowBase();
    // Ends modal state, detaches, then destroys the native window (its last
    // messages reach only its previous procedure).
    ~CWindowBase() override;

    virtual void DispatchEvent(INativeEvent& event);
    virtual void HandleEvent(INativeEvent& event);

    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    // Runs the thread's messages until EndModal, a hide on close or the
    // window's end; returns without waiting for a further message.
    void RunModal(bool disableOwner) override;
    void EndModal() override { m_runningModal = false; }
    void SetModal(bool modal) override;
    System::ITimerProvider& GetTimerProvider() override { return m_timers; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_invoker; }

    bool IsRunningModal() const { return m_runningModal; }
    // Subclasses the window, stores the object on it and, without content,
    // makes an adapter over the window itself the (borrowed) content.
    void Attach(ws::WindowId window);
    // Gives the window its procedure back; pending commands go unrun.
    void Detach();

    static intptr_t SubclassWindowProc(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2);

protected:
    ws::WindowProc PreviousProc() const override { return m_previousProc; }
    // False stops the message before DispatchEvent.
    bool PreHandleEvent(INativeEvent& event, Core::INotify*& pending);
    void PostHandleEvent(INativeEvent& event, Core::INotify* pending);

private:
    bool IsOffWindowThread() const { return m_window && !m_invoker.IsOnThread(); }
    void PostToWindowThread(std::function<void()> work);
    void ReleaseOwnContent();
    void FireCloseEvents();

    ws::WindowProc m_previousProc = nullptr;
    TGUIWin32TimerProvider<IWindow> m_timers;
    CWin32WindowThreadInvoker m_invoker;
    bool m_runningModal = false;
    bool m_modal = false;
};

} // namespace Morvo::GUI
