#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/detail/CaptureFlag.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CStringInfo.h"

#include <functional>
#include <type_traits>

namespace Morvo::DataModel
{

// The value type a wrapper shows for a description: text for strings,
// double for parameters whatever the property's own type.
template <class Info>
using TWrapperValue =
    std::conditional_t<std::is_same_v<Info, Objects::IConstStringInfo>, const char*, double>;

// What every capture-value wrapper shares: its own description, the bound
// object (borrowed, may be null), the object's three event sources (each
// optional), the wrapper's own three events of type TEventProvider and the
// listeners that re-fire the sources' notifications as its own.
//
// The object and the sources must outlive the wrapper unless it is
// disconnected first. Neither release nor Disconnect calls the object or
// fires anything; both remove the listeners from the sources first. The
// listeners run, and fire the own events, on whichever thread fires the
// sources: with sources of several threads use a thread-safe TEventProvider.
template <class TObject, class Info, class CInfo, class TEventProvider>
class TCaptureValueWrapperBase : public virtual TIConstCaptureObjectWrapper<TWrapperValue<Info>, Info>
{
public:
    using T = TWrapperValue<Info>;

    TCaptureValueWrapperBase(const TCaptureValueWrapperBase&) = delete;
    TCaptureValueWrapperBase& operator=(const TCaptureValueWrapperBase&) = delete;
    ~TCaptureValueWrapperBase() override { UnregisterListeners(); }

    const Info& GetInfo() const override { return m_info; }
    // The wrapper's own description, which its creator fills once.
    CInfo& GetWrapperInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_capturing; }

    // Detaches for good: the object and the sources are forgotten, the flag
    // cleared, nothing fires.
    void Disconnect() override
    {
        UnregisterListeners();
        m_object = nullptr;
        m_valueSource = nullptr;
        m_beginSource = nullptr;
        m_endSource = nullptr;
        m_capturing = false;
    }

protected:
    using CaptureMember = void (TObject::*)();

    TCaptureValueWrapperBase(TObject* object, Core::IEventProvider* valueSource,
                             Core::IEventProvider* beginSource, Core::IEventProvider* endSource)
        : m_info(MakeInfo()), m_object(object), m_valueSource(valueSource), m_beginSource(beginSource),
          m_endSource(endSource), m_valueListener(this, &TCaptureValueWrapperBase::OnObjectValueChanged),
          m_beginListener(this, &TCaptureValueWrapperBase::OnObjectBeginCapture),
          m_endListener(this, &TCaptureValueWrapperBase::OnObjectEndCapture)
    {
        if (m_beginSource)
            m_beginSource->AddListener(m_beginListener);
        if (m_endSource)
            m_endSource->AddListener(m_endListener);
        if (m_valueSource)
            m_valueSource->AddListener(m_valueListener);
    }

    T DefaultValue() const { return m_info.GetDefault(); }

    // After every write: without a value source nothing else tells the
    // listeners, so the wrapper does, changed or not.
    void AfterWrite()
    {
        if (!m_valueSource)
            m_valueChanged.Notify();
    }

    // A capture the object manages (a member and a source) comes back through
    // the source; otherwise the wrapper brackets the gesture itself.
    void BeginCaptureThrough(CaptureMember member)
    {
        if (member && m_object)
            std::invoke(member, m_object);
        if (member && m_beginSource)
            return;
        detail::OpenCapture(m_capturing, m_captureBegun);
    }

    void EndCaptureThrough(CaptureMember member)
    {
        if (member && m_object)
            std::invoke(member, m_object);
        if (member && m_endSource)
            return;
        detail::CloseCapture(m_capturing, m_captureEnded);
    }

    CInfo m_info;
    TObject* m_object;

private:
    static CInfo MakeInfo()
    {
        if constexpr (std::is_same_v<CInfo, Objects::CParamInfo>)
            return CInfo(Objects::kParamReal, 0.0, 0.0, 0.0, "", "", "");
        else
            return CInfo();
    }

    void UnregisterListeners()
    {
        if (m_beginSource)
            m_beginSource->RemoveListener(&m_beginListener);
        if (m_endSource)
            m_endSource->RemoveListener(&m_endListener);
        if (m_valueSource)
            m_valueSource->RemoveListener(&m_valueListener);
    }

    // The object's own events are mirrored unconditionally.
    void OnObjectValueChanged() { m_valueChanged.Notify(); }
    void OnObjectBeginCapture()
    {
        m_capturing = true;
        m_captureBegun.Notify();
    }
    void OnObjectEndCapture()
    {
        m_capturing = false;
        m_captureEnded.Notify();
    }

    Core::IEventProvider* m_valueSource;
    Core::IEventProvider* m_beginSource;
    Core::IEventProvider* m_endSource;
    mutable TEventProvider m_valueChanged;
    mutable TEventProvider m_captureBegun;
    mutable TEventProvider m_captureEnded;
    // Released before the events: end, begin, value.
    Core::TCommand<TCaptureValueWrapperBase> m_valueListener;
    Core::TCommand<TCaptureValueWrapperBase> m_beginListener;
    Core::TCommand<TCaptureValueWrapperBase> m_endListener;
    bool m_capturing = false;
};

} // namespace Morvo::DataModel
