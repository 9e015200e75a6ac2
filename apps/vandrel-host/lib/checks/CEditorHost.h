#pragma once

#include "CHeadlessResponder.h"
#include "CPluginInstance.h"

#include "ws/types.h"

#include <cstdint>
#include <string>

namespace VandrelHost::Checks
{

// The host's side of an open editor in the checks: a ws top-level window
// of the view's size at the screen's corner, the port mapped to it, and
// the window system pumped on the virtual clock. Menus, dialogs and message
// boxes the editor opens are dismissed at once. Host's main thread only.
class CEditorHost
{
public:
    explicit CEditorHost(CPluginInstance& instance);
    ~CEditorHost();
    CEditorHost(const CEditorHost&) = delete;
    CEditorHost& operator=(const CEditorHost&) = delete;

    // viewRect, the window, viewCreate, port 1. RTK_ERR_NO_VIEW when the
    // plug-in has no editor; any other failure answers its code with the
    // reason in `why`.
    int32_t Open(std::string& why);
    // Moves the virtual clock `ms` forward in 10 ms steps, pumping.
    void Pump(uint32_t ms);
    // Port 0, viewDestroy, the window destroyed; idempotent.
    void Close();

    bool IsOpen() const { return m_window != nullptr; }
    ws::WindowId Window() const { return m_window; }
    // The editor's window inside ours (the first child), else null.
    ws::WindowId Editor() const;
    CPluginInstance& Instance() { return m_instance; }

    // The view's size, from viewSize; false without a view.
    bool ViewSize(int& width, int& height);

private:
    // Dismisses whatever the editor asks of the user, so that a click that
    // opens a menu or a dialog never waits for a person.
    CHeadlessResponder m_responder;
    CPluginInstance& m_instance;
    ws::WindowId m_window = nullptr;
    bool m_viewCreated = false;
};

} // namespace VandrelHost::Checks
