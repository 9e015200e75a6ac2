/*
 * Turns a stored string into the value texts of a parameter description. Each StoreValue rebuilds
 * m_enumTexts and installs it in the description, or the fallback if the string is empty. The
 * description only borrows these converters, so they must be replaced there before this object
 * goes.
 */
#include "datamodel/objects/CParamTextEnumValueBuilderString.h"

#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/IParamInfo.h"

namespace Morvo::DataModel::Objects
{

CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo* info,
                                                                   IParamValueToText* fallback)
    : m_enumTexts("", 0), m_fallback(fallback), m_info(info),
      m_infoCommand(this, &CParamTextEnumValueBuilderString::OnInfoChanged)
{
    if (!m_info)
        return;
    if (m_fallback)
        m_info->SetValueToText(m_fallback.get(), false);
    m_info->GetEventProvider().AddListener(m_infoCommand);
}

CParamTextEnumValueBuilderString::~CParamTextEnumValueBuilderString()
{
    LetGoOfInfo();
}

void CParamTextEnumValueBuilderString::Disconnect()
{
    LetGoOfInfo();
}

void CParamTextEnumValueBuilderString::StoreValue(const char* text)
{
    CCaptureString::StoreValue(text);
    if (!m_info)
        return;
    // The items are numbered from the description's rounded minimum, so the first text belongs to
    // the lowest value.
    m_enumTexts.SetItems(m_value.GetString(), FirstValue());
    IParamValueToText* shown = &m_enumTexts;
    if (m_value.GetLength() == 0 && m_fallback)
        shown = m_fallback.get();
    m_info->SetValueToText(shown, false);
}

int CParamTextEnumValueBuilderString::FirstValue() const
{
    // A skin's minimum may be NaN, infinite or beyond int.
    const double min = m_info->GetMin();
    // The half is added away from zero so that dropping the fraction rounds on both sides: 1.6
    // becomes 2.1 and then 2, -1.6 becomes -2.1 and then -2.
    return CoreUtilities::SaturatingToInt(min >= 0.0 ? min + 0.5 : min - 0.5, 0);
}

void CParamTextEnumValueBuilderString::OnInfoChanged()
{
    if (!m_info)
        return;
    const int first = FirstValue();
    // The event does not say what changed. Only a moved minimum, say from 0 to 1, renumbers the
    // items; other changes leave them alone.
    if (first != m_enumTexts.GetOffset())
        m_enumTexts.SetItems(m_value.GetString(), first);
}

void CParamTextEnumValueBuilderString::LetGoOfInfo()
{
    if (!m_info)
        return;
    IParamInfo* info = m_info;
    // Cleared first, so a second call returns at once and a later StoreValue only stores the text.
    m_info = nullptr;
    info->GetEventProvider().RemoveListener(&m_infoCommand);
    // The description does not own what we installed and would format with
    // it after we are gone: it gets a copy of its own.
    const IParamValueToText* shown = &info->GetValueToText();
    // A converter that someone else has installed in the meantime is left in place.
    if (shown == &m_enumTexts || (m_fallback && shown == m_fallback.get()))
        info->SetValueToText(shown->Clone(), true);
}

} // namespace Morvo::DataModel::Objects
