#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/binding/CActionInfo.h"
#include "datamodel/binding/IAction.h"

namespace Morvo::DataModel::Objects
{

// An action over member functions of a target: one to run and, each
// optional, an enabled getter, an enabled setter and a getter of the
// target's enabled-changed event. The target is borrowed and must outlive
// the wrapper. Execute runs the member at once; the running-changed event
// fires on entering and on leaving, in pairs. GUI thread only.
template <class T>
class TActionWrapper : public virtual IAction
{
public:
    using Run = void (T::*)();
    using EnabledGetter = bool (T::*)() const;
    using EnabledSetter = void (T::*)(bool);
    using EnabledEventGetter = Core::IEventProvider* (T::*)();

    TActionWrapper(T* target, const char* label, Run run, EnabledGetter getEnabled = nullptr,
                   EnabledSetter setEnabled = nullptr, EnabledEventGetter getEnabledEvent = nullptr)
        : m_target(target), m_run(run), m_getEnabled(getEnabled), m_setEnabled(setEnabled), m_info(label)
    {
        if (m_target && getEnabledEvent)
            m_targetEvent = (m_target->*getEnabledEvent)();
        if (m_targetEvent)
            m_targetEvent->AddListener(m_relay);
    }
    TActionWrapper(const TActionWrapper&) = delete;
    TActionWrapper& operator=(const TActionWrapper&) = delete;
    ~TActionWrapper() override
    {
        if (m_targetEvent)
            m_targetEvent->RemoveListener(&m_relay);
    }

    void Execute() override
    {
        if (++m_runningCount == 1)
            m_runningChanged.Notify();
        if (m_target && m_run)
            (m_target->*m_run)();
        if (--m_runningCount == 0)
            m_runningChanged.Notify();
    }

    bool IsRunning() const override { return m_runningCount != 0; }
    Core::IEventProvider& GetRunningChangedEvent() override { return m_runningChanged; }
    const IConstActionInfo& GetInfo() const override { return m_info; }
    IActionInfo& GetWritableInfo() { return m_info; }

    // The getter's answer when there is one (remembered), else the stored
    // flag.
    bool IsEnabled() const override
    {
        if (m_target && m_getEnabled)
            m_enabled = (m_target->*m_getEnabled)();
        return m_enabled;
    }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

    // A target with both a setter and its own event announces the change
    // itself, through the relay.
    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        if (m_target && m_setEnabled)
            (m_target->*m_setEnabled)(enabled);
        if (!(m_setEnabled && m_targetEvent))
            m_enabledChanged.Notify();
    }

private:
    void OnTargetEnabledChanged() { m_enabledChanged.Notify(); }

    T* m_target;
    Run m_run;
    EnabledGetter m_getEnabled;
    EnabledSetter m_setEnabled;
    CActionInfo m_info;
    mutable bool m_enabled = true;
    int m_runningCount = 0;
    Core::CEventProvider m_runningChanged;
    Core::CEventProvider m_enabledChanged;
    Core::TCommand<TActionWrapper> m_relay{this, &TActionWrapper::OnTargetEnabledChanged};
    Core::IEventProvider* m_targetEvent = nullptr;
};

} // namespace Morvo::DataModel::Objects
