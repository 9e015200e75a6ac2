#pragma once

#include "gui/widgets/CWidgetBase.h"

#include "core/threads/CWin32ThreadInvoker.h"

namespace Morvo::GUI
{

// Gives a window the toolkit did not make the full widget behaviour by
// subclassing it. It lives while the window does: it deletes itself once
// the outermost message carrying the window's last message has unwound,
// or is detached and deleted at exit. Commands for the wrapped window go
// through a hidden window of its own, never to the foreign window.
class CWidgetAdapter : public CWidgetBase, public virtual IObjectAdapter, public virtual Core::ICommand
{
public:
    explicit CWidgetAdapter(ws::WindowId window);
    ~CWidgetAdapter() override;

    void HandleEvent(IEvent& event) override;
    System::IThreadInvoker& GetThreadInvoker() override { return m_ownInvoker; }
    void SetPaintOnErase(bool) override {}
    void SetOffscreenMode(int) override {}
    // The window gets its procedure back; the hidden window goes.
    void Detach() override;
    // The registry's sweep at exit.
    void Execute() override { Detach(); }

    static int GetInstanceCount();

private:
    CWin32ThreadInvoker m_ownInvoker;
    bool m_destroyed = false;
    int m_depth = 0;
};

// The widget stored on the window, else a new adapter over it; null for a
// null or stale handle.
IWidget* LookupOrCreateWidget(ws::WindowId window);
// Detaches and deletes every adapter still alive (also run at exit).
void DetachAllWidgetAdapters();

} // namespace Morvo::GUI
