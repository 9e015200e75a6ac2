#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/objects/CMergedCaptures.h"
#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::DataModel::Objects
{

// A read-only parameter whose value is a curve at x, x being another
// parameter's value ("CURVE_VALUE_PARAM"). Computed at every read; any
// source's change fires value-changed. The gestures of the sources merge
// into one. The description is a copy of the curve's y axis and follows it.
//
// Sources are borrowed (null allowed: the value is then the description's
// default) and must stay alive while attached. One thread, no lock.
class CCaptureCurveValueParam : public virtual TIConstCaptureObjectWrapper<double, IConstParamInfo>
{
public:
    CCaptureCurveValueParam(IConstCaptureCurve* curve, IConstCaptureParam* x);
    CCaptureCurveValueParam(const CCaptureCurveValueParam&) = delete;
    CCaptureCurveValueParam& operator=(const CCaptureCurveValueParam&) = delete;
    // Leaves every source and fires nothing.
    ~CCaptureCurveValueParam() override;

    // Detaching a source ends its part of a gesture; when that was the last
    // part, end-capture fires.
    void SetCurve(IConstCaptureCurve* curve);
    void SetParam(IConstCaptureParam* x);
    // Curve first, then x.
    void Disconnect() override;

    double GetValue() const override;
    const IConstParamInfo& GetInfo() const override { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_captures.IsCapturing(); }

private:
    using Command = Core::TCommand<CCaptureCurveValueParam>;
    enum ESlot
    {
        kCurveSlot,
        kXSlot,
    };

    void DetachCurve(bool announce);
    void DetachParam(bool announce);
    void OnSourceValueChanged() { m_valueChanged.Notify(); }
    void OnCurveInfoChanged();

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    IConstCaptureCurve* m_curve = nullptr;
    IConstCaptureParam* m_x = nullptr;
    CParamInfo m_info;
    CMergedCaptures m_captures;
    Command m_sourceValueListener;
    Command m_curveInfoListener;
};

} // namespace Morvo::DataModel::Objects
