#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CCustomPropertyInfo.h"

namespace Morvo::DataModel::Objects
{

// A read-only custom-property capture object. It holds a value, owned or
// lent (a lent value must outlive the object); null becomes an owned empty
// value. Derived classes fire the events and move the capture flag.
class CConstCaptureCustomProperty : public virtual IConstCaptureCustomProperty
{
public:
    CConstCaptureCustomProperty(const IDynamicPropertyValue* value, bool owned);
    CConstCaptureCustomProperty(const CConstCaptureCustomProperty&) = delete;
    CConstCaptureCustomProperty& operator=(const CConstCaptureCustomProperty&) = delete;
    ~CConstCaptureCustomProperty() override = default;

    // Valid until the next SetValue.
    const IDynamicPropertyValue& GetValue() const override { return *m_value; }
    const IConstCustomPropertyInfo& GetInfo() const override { return m_info; }
    CCustomPropertyInfo& GetCustomPropertyInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    CCustomPropertyInfo m_info;
    Core::TOwnershipWithClone<const IDynamicPropertyValue> m_value;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    bool m_capturing = false;
};

// The read-write custom property: starts empty, keeps a clone of every value
// it is given and fires value-changed on every SetValue, equal or not.
class CCaptureCustomProperty : public CConstCaptureCustomProperty, public virtual ICaptureCustomProperty
{
public:
    CCaptureCustomProperty();

    void SetValue(const IDynamicPropertyValue& value) override;
    void BeginCapture() override;
    void EndCapture() override;
};

} // namespace Morvo::DataModel::Objects
