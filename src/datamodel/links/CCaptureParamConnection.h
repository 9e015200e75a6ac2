#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IEnable.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/IDisconnectAndPause.h"
#include "datamodel/binding/IReverse.h"
#include "datamodel/objects/EParamValueCurve.h"

namespace Morvo::Core
{
class ICommand;
}

namespace Morvo::DataModel::Objects
{

// Ties two parameters together both ways ("PARAM_CONNECTION"): a change of
// the first is carried to the second through the parameter link's mapping
// (response curve, normalisation over both ranges, reversal, diff mode), a
// change of the second back through its inverse, and a capture on either is
// mirrored on the other. With the constraint on (diff mode off), a value the
// receiver clamps is carried back, so that both end up agreeing.
//
// Both parameters are borrowed. The connection listens only while enabled
// with both set; a transfer started by another transfer does nothing unless
// the constraint carries back, so the echo of each write ends. The setters
// look at the enabled flag only: a paused connection still transfers on a
// setting change. One thread, no lock.
class CCaptureParamConnection : public virtual Core::IEnable,
                                public virtual IReverse,
                                public virtual IDisconnectAndPause
{
public:
    explicit CCaptureParamConnection(ICaptureParam* first = nullptr, ICaptureParam* second = nullptr);
    CCaptureParamConnection(const CCaptureParamConnection&) = delete;
    CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;
    // Leaves the parameters' events; fires nothing and ends no capture.
    ~CCaptureParamConnection() override;

    // Disable, store, re-enable as before (both with their events).
    void SetFirst(ICaptureParam* first);
    void SetSecond(ICaptureParam* second);
    ICaptureParam* GetFirst() const { return m_first; }
    ICaptureParam* GetSecond() const { return m_second; }

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

    // Resuming an enabled connection disables and re-enables it: the first's
    // value is carried to the second and the event fires twice.
    void Pause(bool pause) override;
    bool IsPaused() const { return m_paused; }
    // Lets go of both parameters; the enabled flag stays.
    void Disconnect() override;

    // The code's function and inverse (shared, never owned).
    void SetResponseCurve(EParamValueCurve code);
    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_normalized; }
    // Switching diff mode off carries the first's value over.
    void SetDiffMode(bool diffMode);
    bool IsDiffMode() const { return m_diffMode; }
    // Stored only; read by the next transfer.
    void SetConstraint(bool constraint) { m_constraint = constraint; }
    bool IsConstraint() const { return m_constraint; }

    void SetReversed(bool reversed) override;
    bool IsReversed() const override { return m_reversed; }
    Core::IEventProvider& GetReversedChangedEvent() override { return m_reversedChanged; }

protected:
    virtual void OnFirstBeginCapture();
    virtual void OnFirstValueChanged();
    virtual void OnFirstEndCapture();
    virtual void OnSecondBeginCapture();
    virtual void OnSecondValueChanged();
    virtual void OnSecondEndCapture();

private:
    enum Listener
    {
        kFirstValue,
        kFirstBegin,
        kFirstEnd,
        kSecondValue,
        kSecondBegin,
        kSecondEnd,
        kListenerCount
    };

    void Listen(ICaptureParam& param, int firstListener, void (CCaptureParamConnection::*value)(),
                void (CCaptureParamConnection::*begin)(), void (CCaptureParamConnection::*end)());
    void Unlisten(ICaptureParam* param, int firstListener);
    // A setting change transfers from the first when enabled, paused or not.
    void ApplySetting();
    void Transfer(ICaptureParam* sender, ICaptureParam* receiver, double last, bool evenPaused = false);
    // First to second forwards, second to first through the inverse.
    double MapValue(const ICaptureParam& sender, const ICaptureParam& receiver, double x) const;
    void RecordLastValues();

    ICaptureParam* m_first;
    ICaptureParam* m_second;
    Core::ICommand* m_listeners[kListenerCount] = {};
    bool m_enabled = false;
    const Math::IFunction* m_function = nullptr;
    const Math::IFunction* m_inverse = nullptr;
    bool m_reversed = false;
    Core::CEventProvider m_reversedChanged;
    bool m_normalized = false;
    bool m_constraint = false;
    int m_transferDepth = 0;
    bool m_diffMode = false;
    double m_lastFirst = 0.0;
    double m_lastSecond = 0.0;
    Core::CEventProvider m_enabledChanged;
    bool m_paused = false;
    bool m_firstCaptureForwarded = false;
    bool m_secondCaptureForwarded = false;
};

} // namespace Morvo::DataModel::Objects
