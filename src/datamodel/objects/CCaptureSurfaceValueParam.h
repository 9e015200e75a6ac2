#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/objects/CMergedCaptures.h"
#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::DataModel::Objects
{

// A read-only parameter whose value is a surface at (x, y), x and y being
// two other parameters' values ("SURFACE_VALUE_PARAM"); the surface's z axis
// is its description. Otherwise as CCaptureCurveValueParam.
class CCaptureSurfaceValueParam : public virtual TIConstCaptureObjectWrapper<double, IConstParamInfo>
{
public:
    CCaptureSurfaceValueParam(IConstCaptureSurface* surface, IConstCaptureParam* x, IConstCaptureParam* y);
    CCaptureSurfaceValueParam(const CCaptureSurfaceValueParam&) = delete;
    CCaptureSurfaceValueParam& operator=(const CCaptureSurfaceValueParam&) = delete;
    // Leaves every source and fires nothing.
    ~CCaptureSurfaceValueParam() override;

    // Detaching a source ends its part of a gesture; when that was the last
    // part, end-capture fires.
    void SetSurface(IConstCaptureSurface* surface);
    void SetXParam(IConstCaptureParam* x);
    void SetYParam(IConstCaptureParam* y);
    // Surface first, then x, then y.
    void Disconnect() override;

    // Reads x before y.
    double GetValue() const override;
    const IConstParamInfo& GetInfo() const override { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_captures.IsCapturing(); }

private:
    using Command = Core::TCommand<CCaptureSurfaceValueParam>;
    enum ESlot
    {
        kSurfaceSlot,
        kXSlot,
        kYSlot,
    };

    void DetachSurface(bool announce);
    void DetachParam(IConstCaptureParam*& param, ESlot slot, bool announce);
    void AttachParam(IConstCaptureParam* param, ESlot slot);
    void OnSourceValueChanged() { m_valueChanged.Notify(); }
    void OnSurfaceInfoChanged();

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    IConstCaptureSurface* m_surface = nullptr;
    IConstCaptureParam* m_x = nullptr;
    IConstCaptureParam* m_y = nullptr;
    CParamInfo m_info;
    CMergedCaptures m_captures;
    Command m_sourceValueListener;
    Command m_surfaceInfoListener;
};

} // namespace Morvo::DataModel::Objects
