/*
 * Turns window handles into widgets. A lookup returns the widget already stored on the window or
 * allocates an adapter, which subclasses the window and stays in a shared registry until its
 * destructor runs; the sweep reaches live adapters through that registry.
 */
#include "gui/widgets/CWidgetAdapter.h"

#include "gui/widgets/WindowFunctions.h"

#include "core/threads/CLockedCommandList.h"

#include "ws/codes.h"
#include "ws/window.h"

#include <atomic>

namespace Morvo::GUI
{

namespace
{

std::atomic<int> g_instances{0};

// Every live adapter; the sweep at exit gives the windows back.
System::CLockedCommandList& Registry()
{
    static System::CLockedCommandList registry;
    return registry;
}

} // namespace

CWidgetAdapter::CWidgetAdapter(ws::WindowId window) : m_ownInvoker(window)
{
    ++g_instances;
    Attach(window);
    Registry().Add(this);
}

CWidgetAdapter::~CWidgetAdapter()
{
    Registry().Remove(this);
    --g_instances;
}

int CWidgetAdapter::GetInstanceCount()
{
    return g_instances.load();
}

void CWidgetAdapter::HandleEvent(IEvent& event)
{
    ++m_depth;
    CWidgetBase::HandleEvent(event);
    if (event.GetNativeEvent().GetMessage() == ws::msg::nc_destroy)
        m_destroyed = true;
    --m_depth;
    // A window destroyed inside a handler brings its last message at depth 2; the flag is set
    // there, but deletion waits until the outer call returns to depth 0. No member may be touched
    // after it.
    if (m_destroyed && m_depth == 0)
        delete this;
}

void CWidgetAdapter::Detach()
{
    CWidgetBase::Detach();
    m_ownInvoker.SetParentWindow(nullptr);
    m_ownInvoker.ClearPending();
}

IWidget* LookupOrCreateWidget(ws::WindowId window)
{
    if (!window || !ws::is_window(window))
        return nullptr;
    if (void* widget = GetWidgetFromProperty(window))
        return static_cast<CWidgetBase*>(widget);
    return new CWidgetAdapter(window);
}

void DetachAllWidgetAdapters()
{
    Registry().ExecuteAll();
}

} // namespace Morvo::GUI
