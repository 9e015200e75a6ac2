#pragma once

#include "core/threads/CWin32ThreadInvokerBase.h"

namespace Morvo::GUI
{

// Thread invoker whose target is a hidden window of its own: a disabled,
// owned top-level window of class "<module>::_Morvo_GUI_ThreadInvokerWindow64_"
// created by the thread that gives the parent window. Commands sent or
// posted from any thread run on that thread when it handles its messages.
class CWin32ThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    // With a parent the hidden window is created at once; without, none.
    explicit CWin32ThreadInvoker(ws::WindowId parent = nullptr);
    // Destroys the hidden window, then releases pending commands unrun.
    ~CWin32ThreadInvoker() override;

    // A parent creates the window when there is none (on the calling
    // thread); null destroys it; a parent while a window exists does
    // nothing.
    void SetParentWindow(ws::WindowId parent);
    ws::WindowId GetHiddenWindow() const { return m_hiddenWindow; }

private:
    struct Link;

    void CreateHiddenWindow(ws::WindowId parent);
    void DestroyHiddenWindow();
    static intptr_t WindowProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);

    ws::WindowId m_hiddenWindow = nullptr;
    Link* m_link = nullptr;
};

} // namespace Morvo::GUI
