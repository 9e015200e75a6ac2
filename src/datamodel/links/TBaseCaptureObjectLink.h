#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IEnable.h"
#include "core/events/TCommand.h"
#include "datamodel/binding/IDisconnectAndPause.h"

namespace Morvo::DataModel
{

// Keeps a target capture object in step with a source capture object: each
// change of the source's value runs Update, and the source's captures are
// forwarded to the target. TSource is a read-only capture object interface,
// TTarget a read-write one.
//
// Source and target are borrowed and must outlive the link, or be let go
// first with SetSource / SetTarget / Disconnect. A link is created disabled
// and unpaused; it is active while it has a source and is enabled. With
// trigger-on-modify set it writes the target only in answer to a change of
// the source's value, never on connection, activation, resumption or a
// change of a setting.
//
// One thread, no lock; an update allocates nothing. A cycle of links ends by
// the event providers' rule that a running listener is not called again.
template <class TSource, class TTarget>
class TBaseCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    TBaseCaptureObjectLink(TSource* source, TTarget* target)
        : m_valueListener(this, &TBaseCaptureObjectLink::OnSourceValueChanged),
          m_beginListener(this, &TBaseCaptureObjectLink::OnSourceBeginCapture),
          m_endListener(this, &TBaseCaptureObjectLink::OnSourceEndCapture)
    {
        SetSource(source);
        BeforeTargetChange();
        m_target = target;
        AfterTargetChange();
        // Disabled, so this writes nothing; it keeps the order of the hooks.
        if (!m_triggerOnModify && m_target)
            OnSourceValueChanged();
    }

    TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
    TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;

    // Leaves the source's events and fires nothing: the listeners of the
    // enabled-changed event may be gone already. The target is not touched.
    ~TBaseCaptureObjectLink() override { RemoveListeners(); }

    // Replaces the source; an enabled link is deactivated and reactivated
    // around the change, firing enabled-changed twice (false, then true).
    void SetSource(TSource* source)
    {
        const bool enabled = m_enabled;
        static_cast<Core::IEnable*>(this)->SetEnabled(false);
        RemoveListeners();
        BeforeSourceChange();
        m_source = source;
        if (m_source)
        {
            m_source->GetValueChangedEvent()->AddListener(m_valueListener);
            m_source->GetBeginCaptureEvent()->AddListener(m_beginListener);
            m_source->GetEndCaptureEvent()->AddListener(m_endListener);
        }
        AfterSourceChange();
        static_cast<Core::IEnable*>(this)->SetEnabled(enabled);
    }

    // Replaces the target. A capture forwarded to the old one is ended on it
    // first, so that it does not stay in a gesture nobody will end.
    void SetTarget(TTarget* target)
    {
        if (target != m_target)
            EndForwardedCapture();
        BeforeTargetChange();
        m_target = target;
        AfterTargetChange();
        if (!m_triggerOnModify && m_target)
            OnSourceValueChanged();
    }

    TSource* GetSource() const { return m_source; }
    TTarget* GetTarget() const { return m_target; }

    void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
    bool IsTriggerOnModify() const { return m_triggerOnModify; }

    bool IsPaused() const { return m_paused; }

    void SetEnabled(bool enabled) override
    {
        if (enabled == m_enabled)
            return;
        SetActive(enabled);
        m_enabledChanged.Notify();
    }

    // The flag alone, paused or not.
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

    // Pausing leaves a forwarded capture open on the target; resuming an
    // enabled link re-synchronises it without firing enabled-changed.
    void Pause(bool pause) override
    {
        if (pause == m_paused)
            return;
        m_paused = pause;
        if (pause || !m_enabled)
            return;
        if (m_source)
            SetActive(false);
        m_enabled = false;
        SetActive(true);
    }

    // Lets go of target and source (ending a capture forwarded to the
    // target); the enabled flag stays.
    void Disconnect() override
    {
        EndForwardedCapture();
        BeforeTargetChange();
        m_target = nullptr;
        AfterTargetChange();
        SetSource(nullptr);
    }

protected:
    // Writes the target from the source.
    virtual void Update() = 0;
    // Runs when the link becomes active, before the first update.
    virtual void OnActivate() {}
    // Runs when an active link is deactivated.
    virtual void OnDeactivate() {}
    // Around a change of the source: after the old source's listeners were
    // removed, and after the new source's were added.
    virtual void BeforeSourceChange() {}
    virtual void AfterSourceChange() {}
    // Around a change of the target pointer.
    virtual void BeforeTargetChange() {}
    virtual void AfterTargetChange() {}

    virtual void OnSourceBeginCapture()
    {
        if (IsReacting() && m_target)
            BeginForwardedCapture();
    }

    virtual void OnSourceValueChanged()
    {
        if (IsReacting())
            Update();
    }

    virtual void OnSourceEndCapture()
    {
        if (IsReacting() && m_target)
        {
            m_captureForwarded = false;
            m_target->EndCapture();
        }
    }

    bool IsReacting() const { return m_enabled && !m_paused; }
    bool IsCaptureForwarded() const { return m_captureForwarded; }

    void BeginForwardedCapture()
    {
        m_captureForwarded = true;
        m_target->BeginCapture();
    }

    void EndForwardedCapture()
    {
        if (!m_captureForwarded)
            return;
        m_captureForwarded = false;
        if (m_target)
            m_target->EndCapture();
    }

private:
    using Listener = Core::TCommand<TBaseCaptureObjectLink>;

    void SetActive(bool active)
    {
        if (!m_source)
        {
            m_enabled = active;
            return;
        }
        if (!active)
        {
            m_enabled = false;
            EndForwardedCapture();
            OnDeactivate();
            return;
        }
        if (m_enabled)
            return;
        m_enabled = true;
        if (m_source->IsCapturing())
            OnSourceBeginCapture();
        OnActivate();
        if (!m_triggerOnModify)
            OnSourceValueChanged();
    }

    void RemoveListeners()
    {
        if (!m_source)
            return;
        m_source->GetValueChangedEvent()->RemoveListener(&m_valueListener);
        m_source->GetBeginCaptureEvent()->RemoveListener(&m_beginListener);
        m_source->GetEndCaptureEvent()->RemoveListener(&m_endListener);
    }

    TSource* m_source = nullptr;
    TTarget* m_target = nullptr;
    bool m_triggerOnModify = false;
    bool m_captureForwarded = false;
    Listener m_valueListener;
    Listener m_beginListener;
    Listener m_endListener;
    bool m_enabled = false;
    bool m_paused = false;
    Core::CEventProvider m_enabledChanged;
};

} // namespace Morvo::DataModel
