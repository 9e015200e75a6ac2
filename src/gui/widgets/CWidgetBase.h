#pragma once

#include "gui/events/CWin32WindowThreadInvoker.h"
#include "gui/events/TGUIWin32TimerProvider.h"
#include "gui/widgets/CWidgetDrawer.h"
#include "gui/widgets/CWidgetRoot.h"

#include "core/events/TCommand.h"

#include <functional>

namespace Morvo::GUI
{

// A widget bound to a native window by subclassing it. Every message runs
// through HandleEvent: the pre-handler (state, reflection, timers, the
// invoker's messages), DispatchEvent, then the post-handler (events; detach
// at the last message). SetVisible, SetEnabled and RedrawRect may be called
// from any thread: off the window's thread the flag is stored at once and
// the window work and events run in a command posted to it.
class CWidgetBase : public CWidgetRoot
{
public:
    CWidgetBase();
    // Detaches, then destroys the window (its last messages reach only its
    // previous procedure).
    ~CWidgetBase() override;

    virtual const CWidgetDrawer& GetWidgetDrawer() const { return m_drawer; }
    virtual CWidgetDrawer& GetWidgetDrawer() { return m_drawer; }
    // The window's print message with the DC.
    virtual void Print(ws::DcId dc);
    // Whether Print already applies the widget's opacity.
    virtual bool AppliesOpacity() const { return false; }
    virtual void HandleEvent(IEvent& event);
    virtual void DispatchEvent(IEvent& event);

    void SetEnabled(bool enabled) override;
    Core::C2DSize GetSize() const override;
    void SetVisible(bool visible) override;
    void SetOpacity(double opacity) override;
    void Invalidate(const Core::C2DRectangle& rectangle) override;
    Core::C2DSize GetClientSize() const override;
    System::ITimerProvider& GetTimerProvider() override { return m_timers; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_invoker; }
    void RedrawRect(const Core::C2DRectangle& rectangle, bool allChildren) override;
    bool IsTabStop() const override;
    void SetTabStop(bool tabStop) override;
    Core::IEventProvider& GetParentWindowChangedEvent() override;
    void SetAutoUpdate(bool autoUpdate) override { m_autoUpdate = autoUpdate; }
    void WindowProc(INativeEvent& event) override;

    bool IsOnWidgetThread() const { return m_invoker.IsOnThread(); }
    // Subclasses the window and targets the invoker at it.
    void Attach(ws::WindowId window);
    // Gives the window its procedure back; pending commands go unrun.
    void Detach();

    static intptr_t SubclassWindowProc(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2);

protected:
    // False stops the message before DispatchEvent.
    bool PreHandleEvent(IEvent& event, Core::INotify*& pending);
    void PostHandleEvent(IEvent& event, Core::INotify* pending);
    // Whether a call must reach the window's thread through the invoker.
    bool IsOffWidgetThread() const { return m_window && !m_invoker.IsOnThread(); }
    // Runs the work on the window's thread, owned by the invoker.
    void PostToWidgetThread(std::function<void()> work);

private:
    void ShowNow(bool visible);
    void EnableNow(bool enabled);
    void RunUpdate();
    // Steps of RedrawRect after the window's own redraw.
    void QueueUpdateAndRedrawChildren(const Core::C2DRectangle& rectangle, bool allChildren);
    void RedrawOverlappingTransparentSiblings(IWidget& widget, const Core::C2DRectangle& rectangle);

    ws::WindowProc m_previousProc = nullptr;
    TGUIWin32TimerProvider<IWidget> m_timers;
    CWin32WindowThreadInvoker m_invoker;
    CWidgetDrawer m_drawer;
    uint32_t m_hoverTime = 0xFFFFFFFFu;
    std::atomic<bool> m_updatePosted{false};
    bool m_autoUpdate = false;
    Core::TCommand<CWidgetBase> m_updateCommand{this, &CWidgetBase::RunUpdate};
    ws::WindowId m_topLevel = nullptr;
};

} // namespace Morvo::GUI
