#include "core/threads/CWin32ThreadInvokerBase.h"

#include "core/threads/CAutoLock.h"
#include "platform/threads.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <memory>

namespace Morvo::GUI
{

using Core::CAutoLock;

CWin32ThreadInvokerBase::~CWin32ThreadInvokerBase()
{
    ClearPending();
}

CWin32ThreadInvokerBase::CCommandHolder* CWin32ThreadInvokerBase::AddPending(Core::ICommand* command,
                                                                             bool owned)
{
    auto* holder = new CCommandHolder{kTag, {command, owned}};
    CAutoLock lock(&m_setLock);
    m_pending.insert(holder);
    return holder;
}

void CWin32ThreadInvokerBase::ReleaseIfPending(CCommandHolder* holder)
{
    CAutoLock execution(&m_executionLock);
    CAutoLock set(&m_setLock);
    if (m_pending.erase(holder))
        delete holder;
}

bool CWin32ThreadInvokerBase::Send(Core::ICommand* command, bool owned)
{
    const ws::WindowId window = m_window;
    if (!command || !ws::is_window(window))
    {
        if (owned)
            delete command;
        return false;
    }
    CCommandHolder* holder = AddPending(command, owned);
    const ws::SendResult result = ws::send(window, kMessage, reinterpret_cast<uintptr_t>(holder), kTag);
    if (!result.delivered)
    {
        // Never handled: no message refers to the holder any more.
        ReleaseIfPending(holder);
        return false;
    }
    return result.value == 0;
}

bool CWin32ThreadInvokerBase::Post(Core::ICommand* command, bool owned)
{
    const ws::WindowId window = m_window;
    if (!command || !ws::is_window(window))
    {
        if (owned)
            delete command;
        return false;
    }
    CCommandHolder* holder = AddPending(command, owned);
    if (ws::post(window, kMessage, reinterpret_cast<uintptr_t>(holder), kTag))
        return true;
    ReleaseIfPending(holder);
    return false;
}

bool CWin32ThreadInvokerBase::IsOnThread() const
{
    return ws::window_thread(m_window) == platform::threads::current_id();
}

void CWin32ThreadInvokerBase::SetWindowHandle(ws::WindowId window)
{
    m_window = window;
}

bool CWin32ThreadInvokerBase::ExecuteMessage(uintptr_t first, intptr_t second)
{
    if (second != kTag || first == 0)
        return false;
    auto* candidate = reinterpret_cast<CCommandHolder*>(first);
    CAutoLock execution(&m_executionLock);
    std::unique_ptr<CCommandHolder> holder;
    {
        // Only a holder found in the set may be touched: one that was
        // cleared is already freed.
        CAutoLock set(&m_setLock);
        if (m_pending.erase(candidate))
            holder.reset(candidate);
    }
    if (holder && holder->tag == kTag)
        holder->command->Execute();
    return true;
}

void CWin32ThreadInvokerBase::ClearPending()
{
    CAutoLock execution(&m_executionLock);
    CAutoLock set(&m_setLock);
    for (CCommandHolder* holder : m_pending)
        delete holder;
    m_pending.clear();
}

} // namespace Morvo::GUI
