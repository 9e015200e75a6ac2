/*
 * Presents a parameter to the host as a kit control, turning its value into host values, step
 * counts and bounded texts, and typed text back into a host value. The control holds its own copy
 * of the parameter value, while the adapter supplies the description and both conversions. Values
 * from the plug-in also go to the base class as host values; values from the host change just the
 * copy.
 */
#include "hosts/rtas/CRTASPluginControl.h"

#include "core/strings/CCharString.h"
#include "core/strings/SaturatingToInt.h"
#include "core/strings/ShortenText.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamValueToText.h"
#include "hosts/rtas/CRTASParamAdapter.h"
#include "hosts/rtas/HostValueConversions.h"
#include "plugin/midi/IMIDICCSetting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <memory>

namespace MorvoExt::RTASPlugin
{

namespace
{

using Morvo::DataModel::Objects::IConstParamInfo;

// The name "OUT:" goes in front of when the host gives room for it.
constexpr int32_t kOutputPrefixLength = 12;

// A negative length is raised to 0 for the shortening, but the copy gets the caller's length as it
// is.
void ShortenAndCopy(const char* text, int32_t len, char* buf)
{
    Morvo::Core::CCharString shortened;
    Morvo::CoreUtilities::ShortenText(shortened, text, std::max(len, 0), nullptr, false);
    CopyTextBounded(shortened.GetString(), len, buf);
}

} // namespace

CRTASPluginControl::CRTASPluginControl(CRTASParamAdapter* adapter, bool output)
    : m_adapter(adapter), m_output(output ? 1 : 0), m_value(adapter->GetInfo().GetDefault())
{
    SetValue(m_adapter->ToHostValue(GetParamValue()));
}

void CRTASPluginControl::SetFromParamValue(double value)
{
    m_value.store(value, std::memory_order_relaxed);
    SetValue(m_adapter->ToHostValue(value));
}

RTASKit::FourCC CRTASPluginControl::GetID() const
{
    return RTASKit::FourCC(m_adapter->GetControlNumber());
}

// Converted from the control's own parameter value on each call, so it follows a value set from
// either side.
int32_t CRTASPluginControl::GetControlValueAsHost() const
{
    return m_adapter->ToHostValue(GetParamValue());
}

void CRTASPluginControl::SetControlValueFromHost(int32_t L)
{
    m_value.store(m_adapter->FromHostValue(L), std::memory_order_relaxed);
}

int32_t CRTASPluginControl::GetNumSteps() const
{
    const IConstParamInfo& info = m_adapter->GetInfo();
    switch (info.GetType()) {
    case Morvo::DataModel::Objects::kParamBoolean:
    case Morvo::DataModel::Objects::kParamTrigger: return 2;
    case Morvo::DataModel::Objects::kParamInteger:
        // Both ends count: a range of 2 to 5 gives |5 - 2| + 1 = 4 steps. The absolute value
        // allows for a range that runs downwards.
        return Morvo::CoreUtilities::SaturatingToInt(std::fabs(info.GetMax() - info.GetMin()) + 1.0, 1024);
    default: return 1024;
    }
}

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The text with a trailing unit (and the blanks around it) cut off.
Morvo::Core::CCharString WithoutUnit(const char* text, const char* unit)
{
    // With the unit "dB", "6.0 dB " loses its last blank, then the unit in either case, then the
    // blank before it, leaving "6.0". A text without the unit loses just its trailing blanks.
    std::size_t end = std::strlen(text);
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    const std::size_t unitLength = unit ? std::strlen(unit) : 0;
    if (unitLength > 0 && end >= unitLength && strncasecmp(text + end - unitLength, unit, unitLength) == 0) {
        end -= unitLength;
        while (end > 0 && IsBlank(text[end - 1]))
            --end;
    }
    Morvo::Core::CCharString result(text);
    result.Truncate(static_cast<int>(end), false);
    return result;
}

} // namespace

RTASKit::ETextResult CRTASPluginControl::HostValueFromText(const char* text, int32_t* L) const
{
    if (!text || !L)
        return RTASKit::ETextResult::kUnparsable;
    const IConstParamInfo& info = m_adapter->GetInfo();
    // Converters read the value alone, as they write it ("22.0 k", "2.00:1",
    // "6" of "6 dB/oct"), and refuse anything after it.
    const Morvo::Core::CCharString valueText = WithoutUnit(text, info.GetUnit());
    double value = 0.0;
    // An infinite or NaN value is refused here, before it can reach the conversion or the range
    // check; L is then left unwritten.
    if (!info.GetValueToText().TextToValue(valueText.GetString(), &value) || !std::isfinite(value))
        return RTASKit::ETextResult::kUnparsable;
    *L = m_adapter->ToHostValue(value);
    const Morvo::Audio::Plugin::IMIDICCSetting* setting = m_adapter->GetControlSetting();
    // The control setting's range takes precedence over the parameter's. Either may run from high
    // to low, so the check below orders the ends first.
    const double a = setting ? setting->GetMin() : info.GetMin();
    const double b = setting ? setting->GetMax() : info.GetMax();
    if (value < std::min(a, b) || value > std::max(a, b))
        return RTASKit::ETextResult::kOutOfRange;
    return RTASKit::ETextResult::kParsed;
}

bool CRTASPluginControl::AcceptsCharacter(char) const
{
    return true;
}

void CRTASPluginControl::GetNameOfLength(int32_t len, char* buf) const
{
    const char* name = m_adapter->GetInfo().GetName();
    // A length of 12 still gives the bare name; from 13 on the prefix is added and shortened
    // together with the name.
    if (m_output && len > kOutputPrefixLength) {
        Morvo::Core::CCharString prefixed("OUT:");
        prefixed.Append(name ? name : "");
        ShortenAndCopy(prefixed.GetString(), len, buf);
    } else {
        ShortenAndCopy(name, len, buf);
    }
}

int32_t CRTASPluginControl::ReservedQueryA() const
{
    return 0;
}

int32_t CRTASPluginControl::ReservedQueryB() const
{
    return 0;
}

// The types named here are the ones GetNumSteps counts steps for, so a type added to one switch
// belongs in the other.
bool CRTASPluginControl::IsContinuous() const
{
    switch (m_adapter->GetInfo().GetType()) {
    case Morvo::DataModel::Objects::kParamBoolean:
    case Morvo::DataModel::Objects::kParamInteger:
    case Morvo::DataModel::Objects::kParamTrigger: return false;
    default: return true;
    }
}

void CRTASPluginControl::GetValueText(int32_t len, int32_t L, char* buf) const
{
    const IConstParamInfo& info = m_adapter->GetInfo();
    char* raw = nullptr;
    info.GetValueToText().ValueToText(m_adapter->FromHostValue(L), &raw);
    // The converter hands over an array that is freed here. If it leaves raw null, the text starts
    // empty and may still get its unit.
    const std::unique_ptr<char[]> owned(raw);
    Morvo::Core::CCharString text(raw ? raw : "");
    const char* unit = info.GetUnit();
    // The blank and unit added here are what WithoutUnit strips again when such a text is typed
    // back in.
    if (unit && *unit) {
        text.Append(" ");
        text.Append(unit);
    }
    ShortenAndCopy(text.GetString(), len, buf);
}

bool CRTASPluginControl::IsAutomatable() const
{
    return true;
}

} // namespace MorvoExt::RTASPlugin
