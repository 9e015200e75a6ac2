/*
 * Turns the source's gesture and value events into the same calls on the target, passing values
 * through both position mappers. The capture flag records whether the source is in a gesture, and
 * a value is copied only while the target's state agrees with it.
 */
#include "pluginhost/common/CMappedParameter.h"

#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamPositionMapper.h"

namespace Morvo::Audio::PluginHost
{

CMappedParameter::CMappedParameter(System::IThreadInvoker* invoker, const Source* source, Target* target)
    : CParameterListener(invoker, source), m_target(target)
{
    if (source && source->IsCapturing())
    {
        m_capturing = true;
        if (m_target)
            m_target->BeginCapture();
    }
}

void CMappedParameter::Detach()
{
    // Detached first, so reactions still queued no longer reach the target.
    CParameterListener::Detach();
    if (!m_target)
        return;
    if (m_target->IsCapturing())
        OnEndCapture();
    m_target = nullptr;
}

void CMappedParameter::OnBeginCapture()
{
    m_capturing = true;
    if (m_target)
        m_target->BeginCapture();
}

void CMappedParameter::OnEndCapture()
{
    if (m_target)
        m_target->EndCapture();
    m_capturing = false;
}

void CMappedParameter::OnValueChanged()
{
    const Source* source = GetSource();
    if (!source || !m_target || m_target->IsCapturing() != m_capturing)
        return;
    // With linear mappers, 50 in a range of 0..200 becomes 0.25 in a range of 0..1.
    const double position = source->GetInfo().GetPositionMapper().ValueToPosition(source->GetValue());
    m_target->SetValue(m_target->GetInfo().GetPositionMapper().PositionToValue(position));
}

} // namespace Morvo::Audio::PluginHost
