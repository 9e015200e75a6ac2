/*
 * Keeps a parameter's position current. Value events and configuration changes both end in Update,
 * which maps the value through the inherited configuration and notifies only when the result is
 * new. The parameter's gesture drives its own capture object, apart from the widget's gesture flag
 * and events.
 */
#include "controls/controllers/CBaseParamViewer.h"

#include <cassert>

namespace Morvo::DataModel::Controls
{

CBaseParamViewer::CBaseParamViewer(IConstCaptureParam& param)
    : CParamViewerConfig(param.GetInfo()),
      m_valueListener(this, &Core::IUpdate::Update),
      m_beginListener(&m_paramCapture, &Core::CCapture::BeginCapture),
      m_endListener(&m_paramCapture, &Core::CCapture::EndCapture),
      m_configListener(this, &CBaseParamViewer::OnConfigChanged)
{
    // Set once and kept across re-binding, because it listens to the viewer's own configuration
    // and not to the parameter.
    GetChangedEvent()->AddListener(m_configListener);
    SetParam(&param);
}

CBaseParamViewer::~CBaseParamViewer()
{
    m_param->GetValueChangedEvent()->RemoveListener(&m_valueListener);
    m_param->GetBeginCaptureEvent()->RemoveListener(&m_beginListener);
    m_param->GetEndCaptureEvent()->RemoveListener(&m_endListener);
    GetChangedEvent()->RemoveListener(&m_configListener);
}

void CBaseParamViewer::SetParam(IConstCaptureParam* param)
{
    assert(param && "a viewer needs a parameter; bind a placeholder until the "
                    "real one exists");
    if (!param)
        return;
    if (m_param)
    {
        m_param->GetValueChangedEvent()->RemoveListener(&m_valueListener);
        m_param->GetBeginCaptureEvent()->RemoveListener(&m_beginListener);
        m_param->GetEndCaptureEvent()->RemoveListener(&m_endListener);
    }
    // Must come before SetParamInfo: a configuration change announced there runs Update, which
    // reads the value from m_param.
    m_param = param;
    m_param->GetValueChangedEvent()->AddListener(m_valueListener);
    m_param->GetBeginCaptureEvent()->AddListener(m_beginListener);
    m_param->GetEndCaptureEvent()->AddListener(m_endListener);
    SetParamInfo(m_param->GetInfo());
    Update();
}

void CBaseParamViewer::Update()
{
    // Clamped, so a value outside the shown range rests at an end, and moving further out fires
    // nothing.
    const double position = ValueToPosition(m_param->GetValue(), true);
    if (position == m_position)
        return;
    m_position = position;
    m_positionChanged.Notify();
}

} // namespace Morvo::DataModel::Controls
