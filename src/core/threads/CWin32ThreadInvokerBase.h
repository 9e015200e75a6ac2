#pragma once

#include "core/containers/TOwnership.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/IThreadInvoker.h"
#include "ws/types.h"

#include <atomic>
#include <cstdint>
#include <map>

namespace Morvo::GUI
{

// Invoker that runs commands on the thread of a target window: each pending
// command gets a serial number, unique in the process and never reused, and
// travels as message 0x8001 (p1 the serial, p2 the tag 1234567); the
// window's procedure hands that message to ExecuteMessage. Commands stay
// pending until they run or are cleared; a message whose serial is no longer
// pending is ignored, so a message left by a cleared command never runs a
// later one.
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

    // Whether message 0x8001 with these parameters is an invoker's: `second`
    // is the tag and `first` not 0. Other such messages are dispatched as
    // usual.
    static bool IsInvokerMessage(uintptr_t first, intptr_t second) { return second == kTag && first != 0; }
    // For message 0x8001: runs and releases the command of serial `first`
    // when it is still pending. True only when the command ran; false for a
    // message that is not the invoker's or whose command was cleared.
    bool ExecuteMessage(uintptr_t first, intptr_t second);
    // What a window procedure answers for an invoker's message: 0 when the
    // command ran, 1 when it was no longer pending, so Send never reports a
    // command that did not run.
    static intptr_t AnswerFor(bool ran) { return ran ? 0 : 1; }
    // Releases every pending command without running it.
    void ClearPending();
    // Commands sent or posted and neither run nor cleared yet.
    size_t GetPendingCount() const;

private:
    using Pending = std::map<uint64_t, Core::TOwnership<Core::ICommand>>;

    uint64_t AddPending(Core::ICommand* command, bool owned);
    void ReleaseIfPending(uint64_t serial);

    std::atomic<ws::WindowId> m_window{nullptr};
    Pending m_pending;
    mutable System::CCriticalSection m_setLock;
    System::CCriticalSection m_executionLock;
};

} // namespace Morvo::GUI
