/*
 * Formats a parameter's value and sets the text on a string. RefreshFormatInfo hands the source's
 * description to the formatter whenever the source or that description changes. The formatter's
 * own event then leads through OnFormatChanged to Update, so both kinds of change share one path
 * to the target.
 */
#include "datamodel/links/CCaptureParamToStringLink.h"

#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::DataModel::Objects
{

CCaptureParamToStringLink::CCaptureParamToStringLink(IConstCaptureParam* source, ICaptureString* target)
    : TBaseCaptureObjectLink(source, target), m_formatter("%.1f", false, "{text_value} {unit}"),
      m_formatListener(this, &CCaptureParamToStringLink::OnFormatChanged),
      m_infoListener(this, &CCaptureParamToStringLink::RefreshFormatInfo)
{
    // The template's constructor ran its own empty hooks: follow a source
    // given here as well, before listening to the format, so that building
    // writes nothing.
    if (IConstCaptureParam* source = GetSource())
        source->GetInfo().GetEventProvider().AddListener(m_infoListener);
    RefreshFormatInfo();
    m_formatter.GetEventProvider().AddListener(m_formatListener);
}

CCaptureParamToStringLink::~CCaptureParamToStringLink()
{
    m_formatter.GetEventProvider().RemoveListener(&m_formatListener);
    if (IConstCaptureParam* source = GetSource())
        source->GetInfo().GetEventProvider().RemoveListener(&m_infoListener);
}

void CCaptureParamToStringLink::Update()
{
    IConstCaptureParam* source = GetSource();
    ICaptureString* target = GetTarget();
    if (!source || !target)
        return;
    // The formatter hands over an array that this method owns; it is deleted only after the target
    // has been given the text.
    char* text = nullptr;
    m_formatter.ValueToText(source->GetValue(), &text);
    target->SetValue(text);
    delete[] text;
}

void CCaptureParamToStringLink::BeforeSourceChange()
{
    // Must happen while GetSource still gives the old source, or its description would go on
    // calling this link.
    if (IConstCaptureParam* source = GetSource())
        source->GetInfo().GetEventProvider().RemoveListener(&m_infoListener);
    RefreshFormatInfo();
}

void CCaptureParamToStringLink::AfterSourceChange()
{
    if (IConstCaptureParam* source = GetSource())
        source->GetInfo().GetEventProvider().AddListener(m_infoListener);
    // Runs for a null source too, which is how the blank description gets in.
    RefreshFormatInfo();
}

void CCaptureParamToStringLink::RefreshFormatInfo()
{
    if (IConstCaptureParam* source = GetSource())
        m_formatter.SetParamInfo(source->GetInfo());
    else
        m_formatter.SetParamInfo(CParamInfo());
}

void CCaptureParamToStringLink::OnFormatChanged()
{
    // With trigger-on-modify set, the new format shows only at the next Update.
    if (!IsTriggerOnModify())
        Update();
}

} // namespace Morvo::DataModel::Objects
