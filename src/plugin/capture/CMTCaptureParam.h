#pragma once

#include "core/containers/IVector.h"
#include "core/containers/TDynamicCollection.h"
#include "core/containers/TNCDynamicVector.h"
#include "core/threads/CMTEventProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CParamInfo.h"

#include <atomic>

namespace Morvo::DataModel::Objects
{

// The parameter capture object shared between threads: one writer sets the
// value and the captures, readers on any thread read them, and listeners are
// connected from any thread (each event guards its own list and runs its
// listeners on the writer's thread). Unlike CCaptureParam it fires only on a
// change, stores a NaN (which differs from everything, so each NaN fires)
// and does not follow later changes of its description's range.
class CMTCaptureParam : public virtual ICaptureParam
{
public:
    // Type 2, range 0..0, value 0, idle.
    CMTCaptureParam();
    // Description and value; idle, with events of its own and no listeners.
    CMTCaptureParam(const CMTCaptureParam& other);
    CMTCaptureParam& operator=(const CMTCaptureParam&) = delete;
    ~CMTCaptureParam() override = default;

    double GetValue() const override { return m_value.load(std::memory_order_relaxed); }
    // Raised to the minimum, then lowered to the maximum (so min > max gives
    // max), stored and announced when it differs from the held value.
    void SetValue(double value) override;
    // As SetValue without announcing it, for a writer that must not run
    // listeners (the audio thread): true when the value changed, which the
    // writer then announces from another thread with NotifyValueChanged.
    bool StoreValue(double value);
    void NotifyValueChanged() { m_valueChanged.Notify(); }

    const IConstParamInfo& GetInfo() const override { return m_info; }
    // For the owner; a range change here does not move the value.
    CParamInfo& GetParamInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }

    bool IsCapturing() const override { return m_capturing.load(std::memory_order_relaxed); }
    void BeginCapture() override;
    void EndCapture() override;

private:
    CParamInfo m_info;
    std::atomic<double> m_value{0.0};
    std::atomic<bool> m_capturing{false};
    // Torn down in reverse: capture ended, capture begun, value changed.
    mutable System::CMTEventProvider m_valueChanged;
    mutable System::CMTEventProvider m_captureBegun;
    mutable System::CMTEventProvider m_captureEnded;
};

// The private output parameters: owned elements published read-only. Setting
// the count rebuilds every element.
using CMTCaptureParams = CoreUtilities::TDynamicCollection<CMTCaptureParam, IConstCaptureParam,
                                                           Containers::IVector<IConstCaptureParam>,
                                                           Core::TNCDynamicVector<CMTCaptureParam>>;

} // namespace Morvo::DataModel::Objects
