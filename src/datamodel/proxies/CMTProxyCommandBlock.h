#pragma once

#include "core/events/ICommand.h"
#include "core/threads/CCriticalSection.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::System
{
class IThreadInvoker;
}

namespace Morvo::DataModel
{

// The commands through which a cross-thread proxy is reached from other
// threads: its two posted commands (value update, capture update) and its
// listeners on the source's events. A queued command or a source
// notification may come after the proxy is gone; the block outlives the
// proxy until the last of them has come, and calls nothing once the proxy
// has released it.
//
// The block is allocated once with the proxy; posting allocates nothing.
// It counts its references (the proxy, each queued post, each listener
// alive) and frees itself with the last one.
//
// Posted commands run the proxy outside the block's lock, since a listener
// of the proxy may write back to the source and wait for the source thread,
// whose notification needs the lock; so the proxy is released on the thread
// that runs its posted commands. Listener calls run under the lock: they
// only store a pending state and post.
class CMTProxyCommandBlock
{
public:
    // The proxy's entry points, called with its address.
    using Call = void (*)(void* proxy);
    struct Calls
    {
        Call update;
        Call captureUpdate;
        Call sourceValueChanged;
        Call sourceBeginCapture;
        Call sourceEndCapture;
    };
    enum class ESourceEvent
    {
        kValueChanged,
        kBeginCapture,
        kEndCapture
    };

    // A new block holding the proxy's reference; never fails.
    static CMTProxyCommandBlock* Create(void* proxy, const Calls& calls);
    CMTProxyCommandBlock(const CMTProxyCommandBlock&) = delete;
    CMTProxyCommandBlock& operator=(const CMTProxyCommandBlock&) = delete;

    // Queue the member command, not owned by the invoker; false when the
    // invoker refused it.
    bool PostUpdate(System::IThreadInvoker* invoker) { return Post(invoker, m_update); }
    bool PostCaptureUpdate(System::IThreadInvoker* invoker) { return Post(invoker, m_captureUpdate); }

    // A new listener for one of the source's events, to be added to `event`
    // by the caller and removed from it with deletion. Should the proxy be
    // released while it is still attached (the source thread refused the
    // disconnection), it removes and deletes itself at its next notification.
    Core::ICommand* NewListener(ESourceEvent which, Core::IEventProvider* event);

    // The proxy's release: nothing reaches the proxy after this returns.
    void Release();

private:
    class CPostedCommand : public Core::ICommand
    {
    public:
        CPostedCommand(CMTProxyCommandBlock* block, Call call) : m_block(block), m_call(call) {}
        void Execute() override { m_block->RunPosted(m_call); }

    private:
        CMTProxyCommandBlock* m_block;
        Call m_call;
    };
    class CListener;

    CMTProxyCommandBlock(void* proxy, const Calls& calls);
    ~CMTProxyCommandBlock() = default;

    bool Post(System::IThreadInvoker* invoker, CPostedCommand& command);
    void RunPosted(Call call);
    void AddReference();
    // Frees the block when that was the last reference.
    void DropReference();

    System::CCriticalSection m_lock;
    int m_references = 1;
    bool m_alive = true;
    void* m_proxy;
    Calls m_calls;
    CPostedCommand m_update;
    CPostedCommand m_captureUpdate;
};

} // namespace Morvo::DataModel
