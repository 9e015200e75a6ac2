#pragma once

#include "core/containers/TOwnership.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/IThreadInvoker.h"
#include "ws/types.h"

#include <atomic>
#include <cstdint>
#include <set>

namespace Morvo::GUI
{

// Invoker that runs commands on the thread of a target window: each command
// travels in a heap holder as message 0x8001 (p1 the holder, p2 the tag
// 1234567), and the window's procedure hands that message to
// ExecuteMessage. Holders stay in a pending set until they run or are
// cleared; a message whose holder is no longer pending is ignored.
//
// Send, Post and IsOnThread may be called from any thread; ExecuteMessage
// runs on the window's thread. Commands run under the execution lock, which
// ClearPending also takes, so pending commands are never released while one
// runs; a running command may post further commands.
class CWin32ThreadInvokerBase : public virtual System::IThreadInvoker
{
public:
    static constexpr uint32_t kMessage = 0x8001;
    static constexpr intptr_t kTag = 1234567;

    CWin32ThreadInvokerBase() = default;
    CWin32ThreadInvokerBase(const CWin32ThreadInvokerBase&) = delete;
    CWin32ThreadInvokerBase& operator=(const CWin32ThreadInvokerBase&) = delete;
    // Releases every pending command without running it.
    ~CWin32ThreadInvokerBase() override;

    // False, releasing an owned command at once, when there is no valid
    // target window, the command is null, or the message is not delivered.
    // Send returns true when the window's procedure answered 0.
    bool Send(Core::ICommand* command, bool owned) override;
    bool Post(Core::ICommand* command, bool owned) override;
    // True when the target window belongs to the calling thread.
    bool IsOnThread() const override;

    // Null clears the target: Send and Post fail from then on.
    void SetWindowHandle(ws::WindowId window);
    ws::WindowId GetWindowHandle() const { return m_window; }

    // For message 0x8001: false unless `second` is the tag and `first` not
    // null (the message is not the invoker's). Otherwise runs and releases
    // the holder when it is still pending, and returns true.
    bool ExecuteMessage(uintptr_t first, intptr_t second);
    // Releases every pending holder without running its command.
    void ClearPending();

private:
    struct CCommandHolder
    {
        intptr_t tag;
        Core::TOwnership<Core::ICommand> command;
    };

    CCommandHolder* AddPending(Core::ICommand* command, bool owned);
    void ReleaseIfPending(CCommandHolder* holder);

    std::atomic<ws::WindowId> m_window{nullptr};
    std::set<CCommandHolder*> m_pending;
    System::CCriticalSection m_setLock;
    System::CCriticalSection m_executionLock;
};

} // namespace Morvo::GUI
