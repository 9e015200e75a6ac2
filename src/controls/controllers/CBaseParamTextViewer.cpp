/*
 * Turns a parameter's value into text and announces the text when it changes. SetParam puts the
 * listeners on the parameter: a value event runs Update, a description event first gives the
 * formatter the description again, and gesture events are re-fired. Update compares with the
 * stored text, so repeated calls stay silent.
 */
#include "controls/controllers/CBaseParamTextViewer.h"

#include "dsp/descriptions/IConstParamInfo.h"

#include <cassert>

namespace Morvo::DataModel::Controls
{

CBaseParamTextViewer::CBaseParamTextViewer(IConstCaptureParam& param)
    : m_formatter("%.1f", false, "{text_value} {unit}"),
      m_updateListener(this, &Core::IUpdate::Update),
      m_beginListener(this, &CBaseParamTextViewer::OnBeginCapture),
      m_endListener(this, &CBaseParamTextViewer::OnEndCapture),
      m_descriptionListener(this, &CBaseParamTextViewer::OnDescriptionChanged)
{
    SetParam(&param);
    const int type = param.GetInfo().GetType();
    if (type == Objects::kParamBoolean || type == Objects::kParamInteger ||
        type == Objects::kParamTrigger)
        m_formatter.SetValueFormat("%.0f");
    m_formatter.GetEventProvider().AddListener(m_updateListener);
}

CBaseParamTextViewer::~CBaseParamTextViewer()
{
    // The parameter outlives the viewer and would otherwise go on calling a destroyed object.
    StopListening();
    m_formatter.GetEventProvider().RemoveListener(&m_updateListener);
}

void CBaseParamTextViewer::Listen()
{
    m_param->GetValueChangedEvent()->AddListener(m_updateListener);
    m_param->GetBeginCaptureEvent()->AddListener(m_beginListener);
    m_param->GetEndCaptureEvent()->AddListener(m_endListener);
    m_param->GetInfo().GetEventProvider().AddListener(m_descriptionListener);
}

void CBaseParamTextViewer::StopListening()
{
    m_param->GetValueChangedEvent()->RemoveListener(&m_updateListener);
    m_param->GetBeginCaptureEvent()->RemoveListener(&m_beginListener);
    m_param->GetEndCaptureEvent()->RemoveListener(&m_endListener);
    m_param->GetInfo().GetEventProvider().RemoveListener(
        &m_descriptionListener);
}

void CBaseParamTextViewer::SetParam(IConstCaptureParam* param)
{
    assert(param && "a text viewer needs a parameter; bind a placeholder until "
                    "the real one exists");
    if (!param)
        return;
    // Nothing is bound yet on the constructor's call. Later the old parameter must be released
    // before the pointer moves, because StopListening works on m_param.
    if (m_param)
        StopListening();
    m_param = param;
    Listen();
    // The formatter needs the new description before the value is formatted, or the text could
    // show the old unit.
    m_formatter.SetParamInfo(m_param->GetInfo());
    Update();
}

void CBaseParamTextViewer::Update()
{
    char* buffer = nullptr;
    m_formatter.ValueToText(m_param->GetValue(), &buffer);
    Core::CCharString text(buffer, true);
    // Different values can give one text: under "%.1f" both 0.51 and 0.52 print as 0.5, so going
    // from one to the other fires nothing.
    if (text == m_text)
        return;
    // Stored before the event, since listeners read the text back through GetValue.
    m_text = std::move(text);
    m_valueChanged.Notify();
}

void CBaseParamTextViewer::OnDescriptionChanged()
{
    // A new unit, range or converter of the parameter shows at once.
    m_formatter.SetParamInfo(m_param->GetInfo());
    Update();
}

} // namespace Morvo::DataModel::Controls
