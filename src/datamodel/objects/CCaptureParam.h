#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::DataModel::Objects
{

// The plain parameter capture object: a double that always lies in the range
// of its own description. A new object is of type 2 with the range 0..0 and
// the value 0; its creator configures the description, whose every change
// re-clamps the value, and then sets it.
//
// Single-threaded and lock-free; SetValue and the captures allocate nothing.
// Listeners are borrowed and must be removed before the object goes.
class CCaptureParam : public virtual ICaptureParam
{
public:
    CCaptureParam();
    CCaptureParam(const CCaptureParam&) = delete;
    CCaptureParam& operator=(const CCaptureParam&) = delete;
    ~CCaptureParam() override;

    double GetValue() const override { return m_value; }
    // Clamps into [min, max] (the maximum wins when min > max), stores and
    // fires value-changed when the value changed (-0.0 equals 0.0), then
    // fires value-set on every call. A NaN keeps the value.
    void SetValue(double value) override;

    const IConstParamInfo& GetInfo() const override { return m_info; }
    // For the creator: type, range, default, texts, converter and mapper.
    CParamInfo& GetParamInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    // Fires on every SetValue, also when the value stays; not on a re-clamp
    // after a description change.
    Core::IEventProvider* GetValueSetEvent() const { return &m_valueSet; }

    bool IsCapturing() const override { return m_capturing; }
    void BeginCapture() override;
    void EndCapture() override;

private:
    double Clamp(double value) const;
    void OnInfoChanged();

    CParamInfo m_info;
    Core::TCommand<CCaptureParam> m_infoListener;
    double m_value = 0.0;
    bool m_capturing = false;
    // Released in reverse order: value set, capture ended, capture begun,
    // value changed.
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    mutable Core::CEventProvider m_valueSet;
};

} // namespace Morvo::DataModel::Objects
