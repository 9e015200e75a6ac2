#pragma once

#include "core/events/ICommand.h"
#include "datamodel/CaptureInterfaces.h"

#include <atomic>
#include <memory>

namespace Morvo::System
{
class IThreadInvoker;
}

namespace Morvo::Audio::PluginHost
{

// Watches one parameter's gestures and value changes, which may fire on any
// thread, and reacts on the invoker's thread (at once without an invoker).
//
// Listeners are shared: every posted reaction holds one reference, so a
// listener lives until its last queued reaction is gone, and a reaction that
// runs after Detach does nothing. Make them with Create; the owner calls
// Detach (on the invoker's thread) before it drops its reference.
class CParameterListener : public std::enable_shared_from_this<CParameterListener>
{
public:
    using Source = DataModel::IConstCaptureParam;

    CParameterListener(const CParameterListener&) = delete;
    CParameterListener& operator=(const CParameterListener&) = delete;
    virtual ~CParameterListener();

    // Built and connected to the source's begin, value and end events.
    template <class T, class... TArgs>
    static std::shared_ptr<T> Create(TArgs&&... args)
    {
        auto listener = std::make_shared<T>(std::forward<TArgs>(args)...);
        listener->Attach();
        return listener;
    }

    // Stops listening; nothing once detached. Reactions still queued then
    // do nothing.
    virtual void Detach();
    bool IsAttached() const { return m_attached.load(); }
    const Source* GetSource() const { return m_source; }
    System::IThreadInvoker* GetInvoker() const { return m_invoker; }

protected:
    CParameterListener(System::IThreadInvoker* invoker, const Source* source);

    virtual void OnBeginCapture() {}
    virtual void OnValueChanged() {}
    virtual void OnEndCapture() {}

private:
    enum class Event
    {
        kBegin,
        kValue,
        kEnd,
    };

    class CEventCommand final : public Core::ICommand
    {
    public:
        CEventCommand(CParameterListener& owner, Event event) : m_owner(owner), m_event(event) {}
        void Execute() override { m_owner.Post(m_event); }

    private:
        CParameterListener& m_owner;
        Event m_event;
    };

    class CReaction;

    void Attach();
    void Post(Event event);
    void React(Event event);

    System::IThreadInvoker* m_invoker;
    const Source* m_source;
    std::atomic<bool> m_attached{false};
    CEventCommand m_beginCommand{*this, Event::kBegin};
    CEventCommand m_valueCommand{*this, Event::kValue};
    CEventCommand m_endCommand{*this, Event::kEnd};
};

// Drops `listener` on its invoker's thread: detached at once, released by a
// posted command (at once without an invoker), so that reactions already
// queued meet a live object.
void ReleaseListener(std::shared_ptr<CParameterListener> listener);

} // namespace Morvo::Audio::PluginHost
