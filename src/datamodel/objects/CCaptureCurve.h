#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "math/functions/IFunction.h"

namespace Morvo::DataModel::Objects
{

// A read-only curve capture object. It holds a function, owned or lent; a
// lent function must outlive the object, which never deletes it. A null
// function becomes an owned clone of the identity. Derived classes fire the
// events and move the capture flag.
class CConstCaptureCurve : public virtual IConstCaptureCurve
{
public:
    CConstCaptureCurve(const Math::IFunction* function, bool owned);
    CConstCaptureCurve(const CConstCaptureCurve&) = delete;
    CConstCaptureCurve& operator=(const CConstCaptureCurve&) = delete;
    ~CConstCaptureCurve() override = default;

    // Valid until the next SetValue.
    const Math::IFunction& GetValue() const override { return *m_value; }
    const IConstCurveInfo& GetInfo() const override { return m_info; }
    CCurveInfo& GetCurveInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    CCurveInfo m_info;
    Core::TOwnershipWithClone<const Math::IFunction> m_value;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    bool m_capturing = false;
};

// The read-write curve: starts as an owned identity, keeps a clone of every
// function it is given and fires value-changed on every SetValue.
class CCaptureCurve : public CConstCaptureCurve, public virtual ICaptureCurve
{
public:
    CCaptureCurve();

    void SetValue(const Math::IFunction& function) override;
    void BeginCapture() override;
    void EndCapture() override;
};

} // namespace Morvo::DataModel::Objects
