/*
 * A two-state control that stores on as INT32_MAX and off as INT32_MIN, and turns these into text
 * and back. Its name is a list of alternatives, from which one is picked to suit the space the
 * caller has.
 */
#include "rtaskit/CPluginControl_OnOff.h"

#include <cstdint>
#include <string_view>

namespace RTASKit
{

namespace
{

// Folds only A to Z, so the result doesn't depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

CPluginControl_OnOff::CPluginControl_OnOff(FourCC id, const char* names, bool defaultOn, bool automatable,
                                           const char* offText, const char* onText)
    : m_id(id), m_names(names ? names : ""), m_automatable(automatable), m_offText(offText ? offText : "Off"),
      m_onText(onText ? onText : "On")
{
    SetValue(defaultOn ? INT32_MAX : INT32_MIN);
}

FourCC CPluginControl_OnOff::GetID() const
{
    return m_id;
}

int32_t CPluginControl_OnOff::GetNumSteps() const
{
    return 2;
}

ETextResult CPluginControl_OnOff::HostValueFromText(const char* text, int32_t* L) const
{
    if (!text || !L)
        return ETextResult::kUnparsable;
    const std::string_view value(text);
    if (EqualsIgnoringCase(value, "on") || value == "1") {
        *L = INT32_MAX;
        return ETextResult::kParsed;
    }
    if (EqualsIgnoringCase(value, "off") || value == "0") {
        *L = INT32_MIN;
        return ETextResult::kParsed;
    }
    return ETextResult::kUnparsable;
}

void CPluginControl_OnOff::GetNameOfLength(int32_t len, char* buf) const
{
    if (!buf || len < 0)
        return;
    // m_names holds names separated by newlines, tried in order until one fits. With "Master
    // Bypass", "Bypass" and "Byp", a len of 6 gives "Bypass"; a len of 2 fits none, so the last is
    // cut to "By".
    std::string_view rest(m_names);
    std::string_view line;
    for (;;) {
        const size_t end = rest.find('\n');
        line = rest.substr(0, end);
        if (line.size() <= size_t(len) || end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    // The view points into m_names and may end at a newline, while CopyText needs a
    // null-terminated string.
    const std::string copy(line);
    CopyText(copy.c_str(), len, buf);
}

bool CPluginControl_OnOff::IsContinuous() const
{
    return false;
}

void CPluginControl_OnOff::GetValueText(int32_t len, int32_t L, char* buf) const
{
    // Splits at zero, so values between the two extremes also get a text; 0 itself reads as off.
    CopyText(L > 0 ? m_onText.c_str() : m_offText.c_str(), len, buf);
}

bool CPluginControl_OnOff::IsAutomatable() const
{
    return m_automatable;
}

} // namespace RTASKit
