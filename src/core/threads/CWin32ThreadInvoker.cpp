#include "core/threads/CWin32ThreadInvoker.h"

#include "core/strings/CCharString.h"
#include "core/system/CModuleFile.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/CWin32WindowClassManager.h"
#include "platform/threads.h"
#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <utility>

namespace Morvo::GUI
{

using Core::CAutoLock;

namespace
{

// The module holding this code, which tells the class names of two
// framework modules in one process apart.
const void* ModuleInstance()
{
    static const void* const module = System::CModuleFile(static_cast<const void*>(nullptr)).GetHandle();
    return module;
}

const Core::CCharString& ClassName()
{
    static const Core::CCharString name = []
    {
        Core::CCharString text;
        text.Format("%p::_Morvo_GUI_ThreadInvokerWindow64_", ModuleInstance());
        return text;
    }();
    return name;
}

} // namespace

// Tie between the invoker and its window, held by both. The window can
// outlive the invoker (a window of another thread is closed through its own
// thread), so the procedure reaches the invoker only through the link and
// under its lock; the link is freed when neither side holds it.
struct CWin32ThreadInvoker::Link
{
    System::CCriticalSection lock;
    // Null once the invoker is being torn down.
    CWin32ThreadInvoker* invoker = nullptr;
    bool invokerHeld = true;
    bool windowHeld = false;

    static void Drop(Link* link, bool invokerSide, bool windowSide)
    {
        bool unused;
        {
            CAutoLock guard(&link->lock);
            if (invokerSide)
            {
                link->invoker = nullptr;
                link->invokerHeld = false;
            }
            if (windowSide)
                link->windowHeld = false;
            unused = !link->invokerHeld && !link->windowHeld;
        }
        if (unused)
            delete link;
    }
};

CWin32ThreadInvoker::CWin32ThreadInvoker(ws::WindowId parent)
{
    if (parent)
        CreateHiddenWindow(parent);
}

CWin32ThreadInvoker::~CWin32ThreadInvoker()
{
    DestroyHiddenWindow();
}

void CWin32ThreadInvoker::SetParentWindow(ws::WindowId parent)
{
    if (m_hiddenWindow && parent)
        return;
    if (parent)
        CreateHiddenWindow(parent);
    else
        DestroyHiddenWindow();
}

void CWin32ThreadInvoker::CreateHiddenWindow(ws::WindowId parent)
{
    ws::ClassDesc description;
    description.name = ClassName().GetString();
    description.module = ModuleInstance();
    description.proc = &WindowProc;
    // Refused when the class exists already, which is fine.
    CWin32WindowClassManager::GetInstance().RegisterClass(description);

    m_link = new Link;
    m_link->invoker = this;
    ws::CreateParams params;
    params.ex_style = 0;
    params.class_name = description.name;
    params.style = ws::styles::disabled;
    params.parent_or_owner = parent;
    params.module = description.module;
    params.param = m_link;
    m_hiddenWindow = ws::create_window(params);
    if (!m_hiddenWindow)
    {
        Link::Drop(std::exchange(m_link, nullptr), true, true);
        return;
    }
    SetWindowHandle(m_hiddenWindow);
}

void CWin32ThreadInvoker::DestroyHiddenWindow()
{
    if (!m_hiddenWindow)
        return;
    SetWindowHandle(nullptr);
    const ws::WindowId window = std::exchange(m_hiddenWindow, nullptr);
    Link* link = std::exchange(m_link, nullptr);
    {
        // From here on the procedure cannot reach this invoker; a command
        // running on the window's thread is waited for.
        CAutoLock guard(&link->lock);
        link->invoker = nullptr;
    }
    bool windowGone = false;
    if (ws::window_thread(window) == platform::threads::current_id())
        ws::destroy_window(window);
    else if (!ws::post(window, ws::msg::close, 0, 0))
        // Already destroyed, or freed without messages when its thread
        // ended: nothing will drop the window's side of the link.
        windowGone = true;
    Link::Drop(link, true, windowGone);
}

intptr_t CWin32ThreadInvoker::WindowProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    if (code == ws::msg::create)
    {
        auto* link = static_cast<Link*>(reinterpret_cast<const ws::CreateInfo*>(p2)->params->param);
        {
            CAutoLock guard(&link->lock);
            link->windowHeld = true;
        }
        ws::set_user_data(window, link);
    }
    else if (code == kMessage && IsInvokerMessage(p1, p2))
    {
        bool ran = false;
        if (auto* link = static_cast<Link*>(ws::user_data(window)))
        {
            CAutoLock guard(&link->lock);
            if (link->invoker)
                ran = link->invoker->ExecuteMessage(p1, p2);
        }
        return AnswerFor(ran);
    }
    else if (code == ws::msg::nc_destroy)
    {
        if (auto* link = static_cast<Link*>(ws::user_data(window)))
        {
            ws::set_user_data(window, nullptr);
            Link::Drop(link, false, true);
        }
    }
    return ws::default_proc(window, code, p1, p2);
}

} // namespace Morvo::GUI
