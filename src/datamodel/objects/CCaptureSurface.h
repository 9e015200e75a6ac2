#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "math/functions/IBinaryFunction.h"

namespace Morvo::DataModel::Objects
{

// A read-only surface capture object. It holds a function of two variables,
// owned or lent; a lent function must outlive the object, which never deletes
// it. A null function becomes an owned clone of the average (x + y) / 2.
// Derived classes fire the events and move the capture flag.
class CConstCaptureSurface : public virtual IConstCaptureSurface
{
public:
    CConstCaptureSurface(const Math::IBinaryFunction* function, bool owned);
    CConstCaptureSurface(const CConstCaptureSurface&) = delete;
    CConstCaptureSurface& operator=(const CConstCaptureSurface&) = delete;
    ~CConstCaptureSurface() override = default;

    // Valid until the next SetValue.
    const Math::IBinaryFunction& GetValue() const override { return *m_value; }
    const IConstSurfaceInfo& GetInfo() const override { return m_info; }
    CSurfaceInfo& GetSurfaceInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    CSurfaceInfo m_info;
    Core::TOwnershipWithClone<const Math::IBinaryFunction> m_value;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    bool m_capturing = false;
};

// The read-write surface: starts as an owned average, keeps a clone of every
// function it is given and fires value-changed on every SetValue.
class CCaptureSurface : public CConstCaptureSurface, public virtual ICaptureSurface
{
public:
    CCaptureSurface();

    void SetValue(const Math::IBinaryFunction& function) override;
    void BeginCapture() override;
    void EndCapture() override;
};

} // namespace Morvo::DataModel::Objects
