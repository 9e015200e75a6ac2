/*
 * Joins a curve and its two axis configurations into one source of events. A change of the curve
 * fires changed alone, while a change of an axis or of the orientation fires mapping-changed first
 * and then changed; zoom and gesture events are passed on separately. The axis listeners last as
 * long as the viewer, but those on the curve are made anew by each SetCurve.
 */
#include "controls/controllers/CCurveViewer.h"

#include "dsp/descriptions/IConstCurveInfo.h"
#include "math/functions/IFunction.h"

#include <cassert>

namespace Morvo::DataModel::Controls
{

CCurveViewer::CCurveViewer(IConstCaptureCurve& curve)
    : m_curve(&curve), m_x(curve.GetInfo().GetXParamInfo()),
      m_y(curve.GetInfo().GetYParamInfo()),
      m_configListener(this, &CCurveViewer::OnConfigChanged),
      m_configZoomListener(this, &CCurveViewer::OnConfigZoomChanged)
{
    m_x.GetChangedEvent()->AddListener(m_configListener);
    m_y.GetChangedEvent()->AddListener(m_configListener);
    m_x.GetZoomChangedEvent()->AddListener(m_configZoomListener);
    m_y.GetZoomChangedEvent()->AddListener(m_configZoomListener);
    // Makes the first curve listeners; until then their pointers are null and StopListening skips
    // them.
    SetCurve(&curve);
}

CCurveViewer::~CCurveViewer()
{
    StopListening();
    m_x.GetChangedEvent()->RemoveListener(&m_configListener);
    m_y.GetChangedEvent()->RemoveListener(&m_configListener);
    m_x.GetZoomChangedEvent()->RemoveListener(&m_configZoomListener);
    m_y.GetZoomChangedEvent()->RemoveListener(&m_configZoomListener);
}

void CCurveViewer::StopListening()
{
    // The true has the removed command deleted. The pointers are not cleared, so a caller must
    // refill them at once, as SetCurve does, or be the destructor.
    if (m_valueListener)
        m_curve->GetValueChangedEvent()->RemoveListener(m_valueListener, true);
    if (m_beginListener)
        m_curve->GetBeginCaptureEvent()->RemoveListener(m_beginListener, true);
    if (m_endListener)
        m_curve->GetEndCaptureEvent()->RemoveListener(m_endListener, true);
}

void CCurveViewer::SetCurve(IConstCaptureCurve* curve)
{
    assert(curve && "a curve viewer needs a curve; bind a placeholder until "
                    "the real one exists");
    if (!curve)
        return;
    // Has to run while m_curve is still the old curve, since that is where the listeners are
    // registered.
    StopListening();
    m_curve = curve;
    m_valueListener =
        new Core::TCommand<Core::IUpdate>(this, &Core::IUpdate::Update);
    m_beginListener =
        new Core::TCommand<CCurveViewer>(this, &CCurveViewer::OnBeginCapture);
    m_endListener =
        new Core::TCommand<CCurveViewer>(this, &CCurveViewer::OnEndCapture);
    m_curve->GetValueChangedEvent()->AddListener(m_valueListener);
    m_curve->GetBeginCaptureEvent()->AddListener(m_beginListener);
    m_curve->GetEndCaptureEvent()->AddListener(m_endListener);
    m_x.SetParamInfo(m_curve->GetInfo().GetXParamInfo());
    m_y.SetParamInfo(m_curve->GetInfo().GetYParamInfo());
    // Fired even if both axes stay as they were, because the curve itself is another one.
    m_changed.Notify();
}

void CCurveViewer::SetVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    // Goes out before changed, so that whatever depends on the mapping can be renewed before the
    // general event arrives.
    m_mappingChanged.Notify();
    m_changed.Notify();
}

double CCurveViewer::GetYPosition(double xPosition, bool clamp) const
{
    // Goes from position to value on x, through the curve, and back to a position on y. If x
    // position 0.5 stands for 1000, the curve is evaluated at 1000 and its result is placed on the
    // y axis.
    const double x = m_x.PositionToValue(xPosition);
    return m_y.ValueToPosition(m_curve->GetValue().Evaluate(x), clamp);
}

void CCurveViewer::ResetPositionsCounts()
{
    m_x.ResetPositionsCount();
    m_y.ResetPositionsCount();
}

void CCurveViewer::Update()
{
    // New curve values leave the axes alone, so mapping-changed is not fired.
    m_changed.Notify();
}

void CCurveViewer::OnConfigChanged()
{
    m_mappingChanged.Notify();
    m_changed.Notify();
}

} // namespace Morvo::DataModel::Controls
