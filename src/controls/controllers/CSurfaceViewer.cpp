/*
 * Shows a surface as z positions over x and y positions and merges the events of its sources into
 * the viewer's own. Value and gesture events come from the surface through commands renewed on
 * each binding, while mapping and zoom events come from the three axis configurations through
 * listeners that stay for the viewer's lifetime.
 */
#include "controls/controllers/CSurfaceViewer.h"

#include "dsp/descriptions/IConstSurfaceInfo.h"
#include "math/functions/IBinaryFunction.h"

#include <cassert>

namespace Morvo::DataModel::Controls
{

CSurfaceViewer::CSurfaceViewer(IConstCaptureSurface& surface)
    : m_surface(&surface), m_x(surface.GetInfo().GetXParamInfo()),
      m_y(surface.GetInfo().GetYParamInfo()),
      m_z(surface.GetInfo().GetZParamInfo()),
      m_configListener(this, &CSurfaceViewer::OnConfigChanged),
      m_configZoomListener(this, &CSurfaceViewer::OnConfigZoomChanged)
{
    for (CParamViewerConfig* config : {&m_x, &m_y, &m_z})
        config->GetChangedEvent()->AddListener(m_configListener);
    for (CParamViewerConfig* config : {&m_x, &m_y, &m_z})
        config->GetZoomChangedEvent()->AddListener(m_configZoomListener);
    SetSurface(&surface);
}

CSurfaceViewer::~CSurfaceViewer()
{
    StopListening();
    for (CParamViewerConfig* config : {&m_x, &m_y, &m_z})
    {
        config->GetChangedEvent()->RemoveListener(&m_configListener);
        config->GetZoomChangedEvent()->RemoveListener(&m_configZoomListener);
    }
}

void CSurfaceViewer::StopListening()
{
    // Must run while m_surface is still the surface the commands were added to. The pointers are
    // not cleared, so the caller has to assign new commands, as SetSurface does, or be finished
    // with them, as the destructor is.
    if (m_valueListener)
        m_surface->GetValueChangedEvent()->RemoveListener(m_valueListener,
                                                          true);
    if (m_beginListener)
        m_surface->GetBeginCaptureEvent()->RemoveListener(m_beginListener,
                                                          true);
    if (m_endListener)
        m_surface->GetEndCaptureEvent()->RemoveListener(m_endListener, true);
}

void CSurfaceViewer::SetSurface(IConstCaptureSurface* surface)
{
    assert(surface && "a surface viewer needs a surface; bind a placeholder "
                      "until the real one exists");
    if (!surface)
        return;
    StopListening();
    m_surface = surface;
    m_valueListener =
        new Core::TCommand<Core::IUpdate>(this, &Core::IUpdate::Update);
    m_beginListener = new Core::TCommand<CSurfaceViewer>(
        this, &CSurfaceViewer::OnBeginCapture);
    m_endListener =
        new Core::TCommand<CSurfaceViewer>(this, &CSurfaceViewer::OnEndCapture);
    m_surface->GetValueChangedEvent()->AddListener(m_valueListener);
    m_surface->GetBeginCaptureEvent()->AddListener(m_beginListener);
    m_surface->GetEndCaptureEvent()->AddListener(m_endListener);
    const Objects::IConstSurfaceInfo& info = m_surface->GetInfo();
    // Each call fires that axis's changed event, so one binding notifies the viewer's listeners
    // three times; during the first, y and z still use their previous descriptions.
    m_x.SetParamInfo(info.GetXParamInfo());
    m_y.SetParamInfo(info.GetYParamInfo());
    m_z.SetParamInfo(info.GetZParamInfo());
}

double CSurfaceViewer::GetZPosition(double xPosition, double yPosition,
                                    bool clamp) const
{
    // The inputs go through the axis mappings, so they are snapped to discrete positions and
    // rounded by type before the surface is evaluated.
    const double x = m_x.PositionToValue(xPosition);
    const double y = m_y.PositionToValue(yPosition);
    return m_z.ValueToPosition(m_surface->GetValue().Evaluate(x, y), clamp);
}

void CSurfaceViewer::ResetPositionsCounts()
{
    m_x.ResetPositionsCount();
    m_y.ResetPositionsCount();
    m_z.ResetPositionsCount();
}

void CSurfaceViewer::Update()
{
    m_changed.Notify();
}

void CSurfaceViewer::OnConfigChanged()
{
    // An axis zoom fires its zoom event before changed, so listeners see zoom-changed,
    // mapping-changed, then changed.
    m_mappingChanged.Notify();
    m_changed.Notify();
}

} // namespace Morvo::DataModel::Controls
