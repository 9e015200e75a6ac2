/*
 * Opens and closes a plug-in's editor for the checks, keeping the plug-in's view and the host's
 * window in step. Open asks for the size, makes the window, creates the view and hands it the
 * window as its port; Close undoes this in reverse and copes with an Open that stopped halfway.
 * Steps are named through SetLastKitCall just before they run. The instance is held by reference
 * and must outlive this object, whose destructor still calls into it.
 */
#include "CEditorHost.h"

#include "CHostViewServices.h"
#include "CheckContext.h"
#include "HostPortWindow.h"

#include "ws/codes.h"
#include "ws/host.h"
#include "ws/responder.h"
#include "ws/window.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace VandrelHost::Checks
{

namespace
{

constexpr const char* kFrameClass = "vandrel-host check frame";

} // namespace

CEditorHost::CEditorHost(CPluginInstance& instance) : m_instance(instance) {}

CEditorHost::~CEditorHost()
{
    Close();
}

int32_t CEditorHost::Open(std::string& why)
{
    // A second Open starts from nothing, so the earlier view and window are not left behind.
    Close();
    RTKRect16 rect{};
    SetLastKitCall("viewRect");
    const int32_t result = m_instance.ViewRect(rect);
    if (result != RTK_OK)
    {
        why = "viewRect answered " + std::to_string(result);
        return result;
    }
    const int width = int(rect.right) - int(rect.left);
    const int height = int(rect.bottom) - int(rect.top);
    // Tested before there is a window or a view, so a refused size needs no cleanup.
    if (width < CHostViewServices::kMinSide || height < CHostViewServices::kMinSide ||
        width > CHostViewServices::kMaxSide || height > CHostViewServices::kMaxSide)
    {
        why = "viewRect answered a size of " + std::to_string(width) + " x " + std::to_string(height);
        return RTK_ERR_RANGE;
    }
    m_window = MakeHostPortWindow(kFrameClass, width, height);
    if (!m_window)
    {
        why = "the host could not create its window";
        return RTK_ERR_NO_RESOURCE;
    }
    SetLastKitCall("viewCreate");
    // m_viewCreated is still false here, so on failure Close removes the window without calling
    // viewDestroy for a view that was refused.
    if (const int32_t created = m_instance.CreateView(); created != RTK_OK)
    {
        why = "viewCreate answered " + std::to_string(created);
        Close();
        return created;
    }
    m_viewCreated = true;
    SetLastKitCall("viewSetPort");
    if (const int32_t set = m_instance.SetViewPort(m_window); set != RTK_OK)
    {
        why = "viewSetPort(1) answered " + std::to_string(set);
        Close();
        return set;
    }
    return RTK_OK;
}

void CEditorHost::Pump(uint32_t ms)
{
    SetLastKitCall("the editor's window procedures (ws pump)");
    ws::advance_clock(ms, 10);
}

void CEditorHost::Close()
{
    // The view has to let go of the window before either is destroyed, hence port, view, window.
    if (m_instance.ViewPort())
    {
        SetLastKitCall("viewSetPort(0)");
        m_instance.ClearViewPort();
    }
    if (m_viewCreated)
    {
        SetLastKitCall("viewDestroy");
        m_instance.DestroyView();
        m_viewCreated = false;
    }
    if (m_window)
    {
        SetLastKitCall("the editor's window procedures (host window destroyed)");
        ws::destroy_window(m_window);
        // Cleared before pumping, so IsOpen and Editor already report a closed editor while the
        // remaining messages are handled.
        m_window = nullptr;
        Pump(10);
    }
}

ws::WindowId CEditorHost::Editor() const
{
    return m_window ? ws::relative(m_window, ws::Rel::first_child) : nullptr;
}

bool CEditorHost::ViewSize(int& width, int& height)
{
    RTKRect16 size{};
    SetLastKitCall("viewSize");
    if (m_instance.ViewSize(size) != RTK_OK)
        return false;
    // A size out of range is pulled to the nearest limit here, whereas Open refuses it.
    width = std::clamp(int(size.right) - int(size.left), CHostViewServices::kMinSide,
                       CHostViewServices::kMaxSide);
    height = std::clamp(int(size.bottom) - int(size.top), CHostViewServices::kMinSide,
                        CHostViewServices::kMaxSide);
    return true;
}

} // namespace VandrelHost::Checks
