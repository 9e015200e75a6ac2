/*
 * Passes commands to a window's thread by serial number instead of by pointer. Send and Post store
 * the command in the pending map and then send its serial; ExecuteMessage, on the window's thread,
 * takes the entry out and runs it. Where both locks are needed, the execution lock is taken before
 * the set lock, and the set lock is let go before a command runs or is released.
 */
#include "core/threads/CWin32ThreadInvokerBase.h"

#include "core/threads/CAutoLock.h"
#include "platform/threads.h"
#include "ws/queue.h"
#include "ws/window.h"

namespace Morvo::GUI
{

using Core::CAutoLock;

CWin32ThreadInvokerBase::~CWin32ThreadInvokerBase()
{
    ClearPending();
}

namespace
{

static_assert(sizeof(uintptr_t) >= sizeof(uint64_t), "a serial travels in the first message parameter");

// Shared by every invoker: a message can never name another invoker's
// command either. Starts at 1, as 0 is not a serial.
std::atomic<uint64_t> g_nextSerial{1};

} // namespace

uint64_t CWin32ThreadInvokerBase::AddPending(Core::ICommand* command, bool owned)
{
    Core::TOwnership<Core::ICommand> held(command, owned);
    const uint64_t serial = g_nextSerial.fetch_add(1, std::memory_order_relaxed);
    CAutoLock lock(&m_setLock);
    m_pending.emplace(serial, std::move(held));
    return serial;
}

void CWin32ThreadInvokerBase::ReleaseIfPending(uint64_t serial)
{
    CAutoLock execution(&m_executionLock);
    // Declared before the set lock's guard, so it is destroyed after that guard: the command's
    // tear-down runs without the set lock but still under the execution lock.
    Core::TOwnership<Core::ICommand> released;
    CAutoLock set(&m_setLock);
    auto found = m_pending.find(serial);
    if (found == m_pending.end())
        return;
    released = std::move(found->second);
    m_pending.erase(found);
}

bool CWin32ThreadInvokerBase::Send(Core::ICommand* command, bool owned)
{
    // One read of the atomic handle, so the check and the send use the same window even if
    // SetWindowHandle changes it in between.
    const ws::WindowId window = m_window;
    if (!command || !ws::is_window(window))
    {
        if (owned)
            delete command;
        return false;
    }
    // Stored before the message goes out, because the window's thread may handle it before the
    // call returns.
    const uint64_t serial = AddPending(command, owned);
    const ws::SendResult result = ws::send(window, kMessage, uintptr_t(serial), kTag);
    if (!result.delivered)
    {
        // Never handled: no message carries the serial any more.
        ReleaseIfPending(serial);
        return false;
    }
    // The value is AnswerFor's: 1 means the message arrived but its command had been cleared,
    // which counts as not run.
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
    const uint64_t serial = AddPending(command, owned);
    if (ws::post(window, kMessage, uintptr_t(serial), kTag))
        return true;
    ReleaseIfPending(serial);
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
    if (!IsInvokerMessage(first, second))
        return false;
    CAutoLock execution(&m_executionLock);
    Core::TOwnership<Core::ICommand> command;
    {
        CAutoLock set(&m_setLock);
        auto found = m_pending.find(uint64_t(first));
        if (found == m_pending.end())
            return false; // cleared meanwhile
        command = std::move(found->second);
        // Taken out before it runs, so the count no longer includes it and the same serial cannot
        // run twice.
        m_pending.erase(found);
    }
    command->Execute();
    return true;
}

size_t CWin32ThreadInvokerBase::GetPendingCount() const
{
    CAutoLock set(&m_setLock);
    return m_pending.size();
}

void CWin32ThreadInvokerBase::ClearPending()
{
    CAutoLock execution(&m_executionLock);
    Pending cleared;
    {
        CAutoLock set(&m_setLock);
        // The swap leaves an empty map in place, so a command added during the tear-down goes
        // there and not into the map being destroyed.
        cleared.swap(m_pending);
    }
    // Released outside the set lock: a command's tear-down may post again.
}

} // namespace Morvo::GUI
