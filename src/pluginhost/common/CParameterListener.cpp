/*
 * Carries a parameter's events from the thread that fires them to the invoker's thread. An event
 * command calls Post, which queues a reaction holding a shared reference, and React then calls the
 * matching handler; without an invoker Post calls React directly. The atomic attached flag is
 * tested at both steps, so a detach takes effect even for queued work. Attach has to follow
 * construction, because queueing needs a listener already owned by a shared pointer.
 */
#include "pluginhost/common/CParameterListener.h"

#include "core/events/IEventProvider.h"
#include "core/threads/IThreadInvoker.h"

#include <utility>

namespace Morvo::Audio::PluginHost
{

// One queued reaction; its reference keeps the listener alive until it has
// run or the invoker dropped it.
class CParameterListener::CReaction final : public Core::ICommand
{
public:
    CReaction(std::shared_ptr<CParameterListener> listener, Event event)
        : m_listener(std::move(listener)), m_event(event)
    {
    }
    void Execute() override { m_listener->React(m_event); }

private:
    std::shared_ptr<CParameterListener> m_listener;
    Event m_event;
};

namespace
{

// Holds the owner's last reference until the invoker runs or drops it.
class CListenerRelease final : public Core::ICommand
{
public:
    explicit CListenerRelease(std::shared_ptr<CParameterListener> listener) : m_listener(std::move(listener))
    {
    }
    void Execute() override { m_listener.reset(); }

private:
    std::shared_ptr<CParameterListener> m_listener;
};

} // namespace

CParameterListener::CParameterListener(System::IThreadInvoker* invoker, const Source* source)
    : m_invoker(invoker), m_source(source)
{
}

CParameterListener::~CParameterListener() = default;

void CParameterListener::Attach()
{
    if (!m_source)
        return;
    // Set before the listeners are added, or an event fired during the additions would be dropped.
    m_attached = true;
    m_source->GetBeginCaptureEvent()->AddListener(m_beginCommand);
    m_source->GetValueChangedEvent()->AddListener(m_valueCommand);
    m_source->GetEndCaptureEvent()->AddListener(m_endCommand);
}

void CParameterListener::Detach()
{
    if (!m_source)
        return;
    // Cleared first: a notification still running on another thread then
    // posts a reaction that does nothing.
    m_attached = false;
    m_source->GetBeginCaptureEvent()->RemoveListener(&m_beginCommand);
    m_source->GetValueChangedEvent()->RemoveListener(&m_valueCommand);
    m_source->GetEndCaptureEvent()->RemoveListener(&m_endCommand);
    // Makes a second Detach return early.
    m_source = nullptr;
}

void CParameterListener::Post(Event event)
{
    if (!m_attached.load())
        return;
    if (!m_invoker)
    {
        React(event);
        return;
    }
    m_invoker->Post(new CReaction(shared_from_this(), event), true);
}

void CParameterListener::React(Event event)
{
    // Tested again, since Detach may have run between queueing and execution.
    if (!m_attached.load())
        return;
    switch (event)
    {
    case Event::kBegin:
        OnBeginCapture();
        break;
    case Event::kValue:
        OnValueChanged();
        break;
    case Event::kEnd:
        OnEndCapture();
        break;
    }
}

void ReleaseListener(std::shared_ptr<CParameterListener> listener)
{
    if (!listener)
        return;
    listener->Detach();
    // Taken before the move below empties the pointer. Without an invoker the parameter gives up
    // its reference on return.
    System::IThreadInvoker* invoker = listener->GetInvoker();
    if (invoker)
        invoker->Post(new CListenerRelease(std::move(listener)), true);
}

} // namespace Morvo::Audio::PluginHost
