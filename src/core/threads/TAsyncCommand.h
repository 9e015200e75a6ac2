#pragma once

#include "core/events/TCommand.h"
#include "core/threads/IThreadInvoker.h"

namespace Morvo::System
{

// A command that defers a member call of its target to the invoker's thread:
// Execute posts the call and returns, so the call runs after the caller's own
// work (a click handler, an event on another thread) is done.
//
// The call is a command of this object, posted borrowed: nothing is allocated
// per Execute, and every Execute posts one run. Target and invoker are
// borrowed; this command must outlive its pending posts, which holds when its
// owner goes with the invoker (an invoker drops pending commands unrun).
template <class T>
class TAsyncCommand : public virtual Core::ICommand
{
public:
    using Member = typename Core::TCommand<T>::Member;

    TAsyncCommand(T* target, Member member, IThreadInvoker* invoker)
        : m_call(target, member), m_invoker(invoker)
    {
    }

    TAsyncCommand(const TAsyncCommand&) = delete;
    TAsyncCommand& operator=(const TAsyncCommand&) = delete;

    // False when the invoker did not queue the call.
    bool Post() { return m_invoker->Post(&m_call, false); }

    void Execute() override { Post(); }

    IThreadInvoker* GetInvoker() const { return m_invoker; }

private:
    Core::TCommand<T> m_call;
    IThreadInvoker* m_invoker;
};

} // namespace Morvo::System
