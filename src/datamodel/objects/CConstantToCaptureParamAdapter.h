#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::Math
{
class IConstant;
}

namespace Morvo::DataModel::Objects
{

// A constant of the math library shown as a read-only parameter: the value
// is whatever the constant evaluates to when read, neither cached nor
// clamped to the description. The adapter fires nothing by itself and never
// captures; a class built on it fires the three events. The description is
// configured by the creator as for any parameter.
//
// A lent constant must outlive the adapter; an owned one goes with it.
class CConstantToCaptureParamAdapter : public virtual IConstCaptureParam
{
public:
    // A null constant becomes an owned constant 0.0.
    CConstantToCaptureParamAdapter(const Math::IConstant* constant, bool owned);
    CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter&) = delete;
    CConstantToCaptureParamAdapter& operator=(const CConstantToCaptureParamAdapter&) = delete;
    ~CConstantToCaptureParamAdapter() override;

    double GetValue() const override;

    const IConstParamInfo& GetInfo() const override { return m_info; }
    CParamInfo& GetParamInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    CParamInfo m_info;
    Core::TOwnershipWithClone<const Math::IConstant> m_constant;
    bool m_capturing = false;
    // Released before the constant and the description.
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
};

} // namespace Morvo::DataModel::Objects
