#pragma once

#include "core/threads/CMessageLoop.h"
#include "core/threads/IThreadInvoker.h"
#include "core/threads/ITimerProvider.h"

namespace Morvo::System
{

// A message loop on a thread of its own, running from construction to
// tear-down: commands sent or posted to it and periodic timer commands run
// on that thread. A timer's handle is its command; once RemoveTimer returns
// (from any other thread) that command never ticks again.
//
// Must not be torn down on its own thread: the tear-down waits for the
// thread to end.
class CMessageLoopThread : public virtual IThreadInvoker, public virtual ITimerProvider
{
public:
    CMessageLoopThread();
    // Stops the loop and waits for its thread; queued jobs are released
    // unrun and timer commands, which are borrowed, are dropped.
    ~CMessageLoopThread() override;
    CMessageLoopThread(const CMessageLoopThread&) = delete;
    CMessageLoopThread& operator=(const CMessageLoopThread&) = delete;

    bool Send(Core::ICommand* command, bool owned) override;
    bool Post(Core::ICommand* command, bool owned) override;
    bool IsOnThread() const override;

    Core::ICommand* AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand* command, bool deleteCommand) override;

    // Timers on the 10 ms grid whose elapsed times can be reset together.
    CTimerSerializer& GetTimerSerializer() { return m_loop.GetTimerSerializer(); }

private:
    CMessageLoop m_loop;
};

} // namespace Morvo::System
