/*
 * Evaluates a surface at the values of two other parameters and presents the result as a parameter
 * of its own. The surface, x and y each feed the same value listener, so a change in one of them
 * fires value-changed, and nothing is computed until GetValue is called. Gestures take a separate
 * path through m_captures, one slot per source, which merges them into a single begin and end.
 * Each setter detaches the old source before it attaches the new one.
 */
#include "datamodel/objects/CCaptureSurfaceValueParam.h"

#include "dsp/descriptions/IConstSurfaceInfo.h"
#include "math/functions/IBinaryFunction.h"

namespace Morvo::DataModel::Objects
{

namespace
{

// Only the first entry goes: x and y may be the same parameter.
void RemoveOnce(Core::IEventProvider* event, Core::ICommand& listener)
{
    Core::ICommand* entry = &listener;
    event->RemoveListener(entry, false);
}

} // namespace

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(IConstCaptureSurface* surface, IConstCaptureParam* x,
                                                     IConstCaptureParam* y)
    : m_info(kParamReal, 0.0, 0.0, 0.0, "", "", ""), m_captures(m_captureBegun, m_captureEnded),
      m_sourceValueListener(this, &CCaptureSurfaceValueParam::OnSourceValueChanged),
      m_surfaceInfoListener(this, &CCaptureSurfaceValueParam::OnSurfaceInfoChanged)
{
    // All three source pointers are still null here, so the detach step inside each setter does
    // nothing on this first pass.
    SetSurface(surface);
    SetXParam(x);
    SetYParam(y);
}

CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam()
{
    // Passing false keeps the sources' gestures from firing end-capture out of an object that is
    // being destroyed.
    DetachSurface(false);
    DetachParam(m_x, kXSlot, false);
    DetachParam(m_y, kYSlot, false);
}

void CCaptureSurfaceValueParam::SetSurface(IConstCaptureSurface* surface)
{
    DetachSurface(true);
    m_surface = surface;
    // With null, m_info keeps the description copied from the previous surface, so GetValue then
    // returns that surface's z default.
    if (!m_surface)
        return;
    m_info.Copy(m_surface->GetInfo().GetZParamInfo());
    m_surface->GetValueChangedEvent()->AddListener(m_sourceValueListener);
    m_captures.Attach(kSurfaceSlot, *m_surface);
    m_surface->GetInfo().GetEventProvider().AddListener(m_surfaceInfoListener);
}

void CCaptureSurfaceValueParam::SetXParam(IConstCaptureParam* x)
{
    DetachParam(m_x, kXSlot, true);
    m_x = x;
    AttachParam(m_x, kXSlot);
}

void CCaptureSurfaceValueParam::SetYParam(IConstCaptureParam* y)
{
    DetachParam(m_y, kYSlot, true);
    m_y = y;
    AttachParam(m_y, kYSlot);
}

void CCaptureSurfaceValueParam::Disconnect()
{
    SetSurface(nullptr);
    SetXParam(nullptr);
    SetYParam(nullptr);
}

double CCaptureSurfaceValueParam::GetValue() const
{
    // One missing source is enough to fall back to the default; the surface is not evaluated with
    // a substitute coordinate.
    if (!m_surface || !m_x || !m_y)
        return m_info.GetDefault();
    const double x = m_x->GetValue();
    const double y = m_y->GetValue();
    return m_surface->GetValue().Evaluate(x, y);
}

void CCaptureSurfaceValueParam::AttachParam(IConstCaptureParam* param, ESlot slot)
{
    if (!param)
        return;
    // When x and y are one parameter, this adds the same listener to its event twice, so a change
    // there fires value-changed twice.
    param->GetValueChangedEvent()->AddListener(m_sourceValueListener);
    m_captures.Attach(slot, *param);
}

void CCaptureSurfaceValueParam::DetachSurface(bool announce)
{
    if (!m_surface)
        return;
    IConstCaptureSurface* surface = m_surface;
    // Cleared before Detach may fire end-capture: a listener that reads the value then gets the
    // default instead of calling the surface being left.
    m_surface = nullptr;
    RemoveOnce(surface->GetValueChangedEvent(), m_sourceValueListener);
    surface->GetInfo().GetEventProvider().RemoveListener(&m_surfaceInfoListener);
    m_captures.Detach(kSurfaceSlot, announce);
}

void CCaptureSurfaceValueParam::DetachParam(IConstCaptureParam*& param, ESlot slot, bool announce)
{
    if (!param)
        return;
    IConstCaptureParam* old = param;
    param = nullptr;
    // With x and y on the same parameter, replacing x takes out one of the two entries, and y
    // keeps reporting through the other.
    RemoveOnce(old->GetValueChangedEvent(), m_sourceValueListener);
    m_captures.Detach(slot, announce);
}

void CCaptureSurfaceValueParam::OnSurfaceInfoChanged()
{
    if (m_surface)
        m_info.Copy(m_surface->GetInfo().GetZParamInfo());
}

} // namespace Morvo::DataModel::Objects
