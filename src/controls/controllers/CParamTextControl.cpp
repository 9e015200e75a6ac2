/*
 * Reads typed text into the parameter, then shows the parameter's own text again.
 */
#include "controls/controllers/CParamTextControl.h"

#include "dsp/descriptions/IConstParamInfo.h"

#include <algorithm>
#include <cmath>

namespace Morvo::DataModel::Controls
{

CParamTextControl::CParamTextControl(ICaptureParam& param)
    : CBaseParamTextViewer(param), m_writableParam(&param)
{
}

void CParamTextControl::Connect(ICaptureParam& param)
{
    m_writableParam = &param;
    SetParam(&param);
}

void CParamTextControl::SetValue(const char* text)
{
    // Stored first so that the later Update compares with what was typed and replaces it if it
    // differs.
    SetText(text);
    double value = 0.0;
    // "nan" and "inf" read as numbers but must never reach the DSP.
    if (GetFormatter().TextToValue(text, &value) && std::isfinite(value))
    {
        const Objects::IConstParamInfo& info = m_writableParam->GetInfo();
        // In a range of 0 to 10, a typed 12 is written as 10.
        value = std::max(value, info.GetMin());
        value = std::min(value, info.GetMax());
        m_writableParam->SetValue(value);
    }
    // Fired in any case, because Update stays silent when the text already matches.
    NotifyValueChanged();
    Update();
}

} // namespace Morvo::DataModel::Controls
