/*
 * Fills a text pattern with details of a parameter description as well as the value. The base
 * class hands each placeholder to ExpandPlaceholder, which answers the ones about the description
 * from the copy in m_info and passes the rest back to the base. In the other direction,
 * TextToValue turns text into a value with the help of the same copy.
 */
#include "datamodel/objects/CParamDataToText.h"

#include "core/strings/ParamValueText.h"

#include <cstring>
#include <string_view>

namespace Morvo::DataModel::Objects
{

namespace
{
enum class EPlaceholder
{
    kUnit,
    kMin,
    kMax,
    kDefault,
    kComment,
    kName,
    kTextValue,
    kOther,
};

// The match is exact, braces and case included: "{max}" gives kMax, but "{Max}" gives kOther and
// is left to the base.
EPlaceholder FindPlaceholder(std::string_view placeholder)
{
    struct Entry
    {
        std::string_view text;
        EPlaceholder kind;
    };
    static constexpr Entry kEntries[] = {
        {"{unit}", EPlaceholder::kUnit},
        {"{min}", EPlaceholder::kMin},
        {"{max}", EPlaceholder::kMax},
        {"{default}", EPlaceholder::kDefault},
        {"{comment}", EPlaceholder::kComment},
        {"{name}", EPlaceholder::kName},
        {"{text_value}", EPlaceholder::kTextValue},
    };
    for (const Entry& entry : kEntries)
        if (entry.text == placeholder)
            return entry.kind;
    return EPlaceholder::kOther;
}

// A null text adds nothing, so its placeholder simply vanishes from the result.
void AppendText(const char* source, Core::CCharString& text)
{
    if (source)
        text.Append(source);
}
} // namespace

CParamDataToText::CParamDataToText(const char* valueFormat, bool valueSuffix, const char* content)
    : CParamValueToText(valueFormat, valueSuffix, content)
{
}

// IParamValueToText is named because a virtual base is initialised by the most derived class, not
// by CParamValueToText.
CParamDataToText::CParamDataToText(const CParamDataToText& other)
    : IParamValueToText(), CParamValueToText(other)
{
}

void CParamDataToText::SetParamInfo(const IConstParamInfo& info)
{
    // Copied before the notification, so that listeners which format again at once already use the
    // new description.
    m_info.Copy(info);
    NotifyChanged();
}

bool CParamDataToText::TextToValue(const char* text, double* value) const
{
    if (!text || !value)
        return false;
    // The description's converter goes first so that texts only it knows can be read; plain number
    // parsing follows when it refuses.
    if (m_info.GetValueToText().TextToValue(text, value))
        return true;
    return CoreUtilities::ParseParamValue(text, value, m_info.GetType());
}

void CParamDataToText::ExpandPlaceholder(const char* placeholder, int length, double value,
                                         Core::CCharString& text) const
{
    switch (FindPlaceholder(std::string_view(placeholder, static_cast<std::size_t>(length))))
    {
    case EPlaceholder::kUnit:
        AppendText(m_info.GetUnit(), text);
        break;
    case EPlaceholder::kMin:
        FormatNumber(m_info.GetMin(), text);
        break;
    case EPlaceholder::kMax:
        FormatNumber(m_info.GetMax(), text);
        break;
    case EPlaceholder::kDefault:
        FormatNumber(m_info.GetDefault(), text);
        break;
    case EPlaceholder::kComment:
        AppendText(m_info.GetComment(), text);
        break;
    case EPlaceholder::kName:
        AppendText(m_info.GetName(), text);
        break;
    case EPlaceholder::kTextValue:
    {
        // Starts as null so that a converter which writes nothing leaves an empty text and a
        // harmless delete[]. A returned array belongs to this method and is freed once appended.
        char* own = nullptr;
        m_info.GetValueToText().ValueToText(value, &own);
        AppendText(own, text);
        delete[] own;
        break;
    }
    case EPlaceholder::kOther:
        CParamValueToText::ExpandPlaceholder(placeholder, length, value, text);
        break;
    }
}

} // namespace Morvo::DataModel::Objects
