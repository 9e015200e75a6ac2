/*
 * Lets event listeners and posted commands outlive the proxy they call. The proxy, each listener
 * and each successfully posted command hold one reference to the block, and whoever drops the last
 * one deletes it. Release clears the alive flag and gives up the proxy's reference; from then on a
 * listener removes itself at its next event, and a posted command that finds the flag cleared only
 * drops its reference.
 */
#include "datamodel/proxies/CMTProxyCommandBlock.h"

#include "core/events/IEventProvider.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/IThreadInvoker.h"

namespace Morvo::DataModel
{

using Core::CAutoLock;

class CMTProxyCommandBlock::CListener : public Core::ICommand
{
public:
    CListener(CMTProxyCommandBlock* block, Call call, Core::IEventProvider* event)
        : m_block(block), m_call(call), m_event(event)
    {
        m_block->AddReference();
    }
    CListener(const CListener&) = delete;
    CListener& operator=(const CListener&) = delete;
    ~CListener() override { m_block->DropReference(); }

    void Execute() override
    {
        {
            // Held during the call, so a Release on another thread waits until the proxy has
            // returned. The scope ends before the removal below, because deleting the listener
            // drops a reference and may free the block together with this lock.
            CAutoLock lock(&m_block->m_lock);
            if (m_block->m_alive)
            {
                m_call(m_block->m_proxy);
                return;
            }
        }
        // Orphaned: running inside the event's own notification, it may leave
        // it. Nothing of this object is touched after the deletion.
        Core::IEventProvider* event = m_event;
        Core::ICommand* self = this;
        event->RemoveListener(self, true);
    }

private:
    CMTProxyCommandBlock* m_block;
    Call m_call;
    Core::IEventProvider* m_event;
};

// The block ends in "delete this", so it must come from new.
CMTProxyCommandBlock* CMTProxyCommandBlock::Create(void* proxy, const Calls& calls)
{
    return new CMTProxyCommandBlock(proxy, calls);
}

CMTProxyCommandBlock::CMTProxyCommandBlock(void* proxy, const Calls& calls)
    : m_proxy(proxy), m_calls(calls), m_update(this, calls.update), m_captureUpdate(this, calls.captureUpdate)
{
}

Core::ICommand* CMTProxyCommandBlock::NewListener(ESourceEvent which, Core::IEventProvider* event)
{
    // Any event other than begin and end of a capture gets the value-changed call.
    Call call = m_calls.sourceValueChanged;
    if (which == ESourceEvent::kBeginCapture)
        call = m_calls.sourceBeginCapture;
    else if (which == ESourceEvent::kEndCapture)
        call = m_calls.sourceEndCapture;
    return new CListener(this, call, event);
}

bool CMTProxyCommandBlock::Post(System::IThreadInvoker* invoker, CPostedCommand& command)
{
    // Taken before posting, since the command may run on another thread and drop its reference
    // before Post returns.
    AddReference();
    if (invoker->Post(&command, false))
        return true;
    // The proxy still holds its reference: this never frees the block.
    DropReference();
    return false;
}

void CMTProxyCommandBlock::RunPosted(Call call)
{
    bool alive;
    {
        CAutoLock lock(&m_lock);
        alive = m_alive;
    }
    if (alive)
        call(m_proxy);
    // Dropped only after the call, so the block survives even if the call releases the proxy.
    DropReference();
}

// With two listeners attached and nothing posted, two references remain here; the second listener
// to go frees the block.
void CMTProxyCommandBlock::Release()
{
    {
        CAutoLock lock(&m_lock);
        m_alive = false;
    }
    DropReference();
}

void CMTProxyCommandBlock::AddReference()
{
    CAutoLock lock(&m_lock);
    ++m_references;
}

void CMTProxyCommandBlock::DropReference()
{
    // The decision is made under the lock but the deletion waits until it is let go, as the lock
    // is part of the block. Callers must not touch the block afterwards unless they hold another
    // reference.
    bool last;
    {
        CAutoLock lock(&m_lock);
        last = --m_references == 0;
    }
    if (last)
        delete this;
}

} // namespace Morvo::DataModel
