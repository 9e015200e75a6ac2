#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/threads/IThreadInvoker.h"
#include "datamodel/binding/CActionInfo.h"
#include "datamodel/binding/IConstAction.h"

#include <atomic>
#include <cassert>
#include <memory>

namespace Morvo::DataModel::Objects
{

// Shared by an owner with the work it queues on another thread's invoker:
// the owner sets it false before it goes, and queued work that finds it
// false runs nothing. The invoker may outlive the owner.
using CAliveToken = std::shared_ptr<const std::atomic<bool>>;

// An action whose run is queued on a thread invoker (the GUI thread's):
// Execute returns at once and the target's member runs when the queue is
// served, after the caller's own work. Both the posting and the queued run
// are counted as running, each with its pair of running-changed edges.
// Enabled is the target's getter, or true without one; there is no setter.
//
// The target and the invoker are borrowed. A queued run holds `alive`
// (null: the wrapper must outlive every queued run); the owner of the
// wrapper clears the token before it releases the wrapper. Execute may be
// called on any thread.
template <class T>
class TConstAsyncActionWrapper : public virtual IConstAction
{
public:
    using Run = void (T::*)();
    using EnabledGetter = bool (T::*)() const;
    using EnabledEventGetter = Core::IEventProvider* (T::*)();

    TConstAsyncActionWrapper(T* target, System::IThreadInvoker* invoker, CAliveToken alive, const char* label,
                             Run run, EnabledGetter getEnabled = nullptr,
                             EnabledEventGetter getEnabledEvent = nullptr)
        : m_target(target), m_invoker(invoker), m_alive(std::move(alive)), m_run(run),
          m_getEnabled(getEnabled), m_info(label)
    {
        assert(m_invoker && "an async action needs an invoker");
        if (m_target && getEnabledEvent)
            m_targetEvent = (m_target->*getEnabledEvent)();
        if (m_targetEvent)
            m_targetEvent->AddListener(m_relay);
    }
    TConstAsyncActionWrapper(const TConstAsyncActionWrapper&) = delete;
    TConstAsyncActionWrapper& operator=(const TConstAsyncActionWrapper&) = delete;
    ~TConstAsyncActionWrapper() override
    {
        if (m_targetEvent)
            m_targetEvent->RemoveListener(&m_relay);
    }

    void Execute() override
    {
        Enter();
        // Owned by the invoker, which deletes it after the run or at once
        // when it cannot queue it.
        m_invoker->Post(new CQueuedRun(this, m_alive), true);
        Leave();
    }

    bool IsRunning() const override { return m_runningCount.load() != 0; }
    Core::IEventProvider& GetRunningChangedEvent() override { return m_runningChanged; }
    const IConstActionInfo& GetInfo() const override { return m_info; }
    IActionInfo& GetWritableInfo() { return m_info; }

    bool IsEnabled() const override { return m_target && m_getEnabled ? (m_target->*m_getEnabled)() : true; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

private:
    class CQueuedRun final : public Core::ICommand
    {
    public:
        CQueuedRun(TConstAsyncActionWrapper* action, CAliveToken alive)
            : m_action(action), m_alive(std::move(alive))
        {
        }
        void Execute() override
        {
            if (!m_alive || m_alive->load())
                m_action->RunNow();
        }

    private:
        TConstAsyncActionWrapper* m_action;
        CAliveToken m_alive;
    };

    void Enter()
    {
        if (++m_runningCount == 1)
            m_runningChanged.Notify();
    }
    void Leave()
    {
        if (--m_runningCount == 0)
            m_runningChanged.Notify();
    }
    void RunNow()
    {
        Enter();
        if (m_target && m_run)
            (m_target->*m_run)();
        Leave();
    }
    void OnTargetEnabledChanged() { m_enabledChanged.Notify(); }

    T* m_target;
    System::IThreadInvoker* m_invoker;
    CAliveToken m_alive;
    Run m_run;
    EnabledGetter m_getEnabled;
    CActionInfo m_info;
    std::atomic<int> m_runningCount{0};
    Core::CEventProvider m_runningChanged;
    Core::CEventProvider m_enabledChanged;
    Core::TCommand<TConstAsyncActionWrapper> m_relay{this, &TConstAsyncActionWrapper::OnTargetEnabledChanged};
    Core::IEventProvider* m_targetEvent = nullptr;
};

} // namespace Morvo::DataModel::Objects
