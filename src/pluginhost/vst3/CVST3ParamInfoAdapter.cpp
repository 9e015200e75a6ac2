/*
 * Describes a parameter by combining texts copied once with ranges and conversions asked of the
 * controller on each call. Plain values are what callers see, while the controller formats and
 * parses normalised ones, so both text directions convert through it. The controller is fetched
 * through the parameter adapter every time, which is how unbinding takes effect here.
 */
#include "pluginhost/vst3/CVST3ParamInfoAdapter.h"

#include "core/strings/ParamValueText.h"
#include "pluginhost/vst3/CVST3HostParamAdapter.h"
#include "pluginhost/vst3/host/Utf16Text.h"

namespace Morvo::Audio::VST3Host
{

// Runs while the parameter adapter is still being constructed and its record is not yet filled, so
// the names stay empty until ReadNames.
CVST3ParamInfoAdapter::CVST3ParamInfoAdapter(const CVST3HostParamAdapter& parameter)
    : m_parameter(parameter), m_mapper(parameter)
{
}

// The copy borrows the same parameter adapter and must not outlive it. The mapper is rebuilt on
// that parameter, and the event provider starts fresh.
CVST3ParamInfoAdapter::CVST3ParamInfoAdapter(const CVST3ParamInfoAdapter& other)
    : IConstObjectInfo(), IConstParamInfo(), IParamValueToText(), m_parameter(other.m_parameter),
      m_name(other.m_name), m_comment(other.m_comment), m_unit(other.m_unit), m_mapper(other.m_parameter)
{
}

void CVST3ParamInfoAdapter::ReadNames()
{
    const ABI::ParameterInfo& info = m_parameter.GetParameterInfo();
    Utf16ToUtf8(info.title, ABI::kString128Units, m_name);
    Utf16ToUtf8(info.units, ABI::kString128Units, m_unit);
    m_comment = m_name;
}

int CVST3ParamInfoAdapter::GetType() const
{
    // A step count of 1 is a switch with two values, 4 gives an integer type with five, and 0 or
    // less means continuous.
    const int steps = m_parameter.GetParameterInfo().stepCount;
    if (steps == 1)
        return DataModel::Objects::kParamBoolean;
    return steps <= 0 ? DataModel::Objects::kParamReal : DataModel::Objects::kParamInteger;
}

DataModel::Objects::IParamValueToText& CVST3ParamInfoAdapter::GetValueToText() const
{
    // The converter is this description; its operations are all const.
    return const_cast<CVST3ParamInfoAdapter&>(*this);
}

// For a linear range of -60 to 12, 0.0 gives -60, 0.5 gives -24 and 1.0 gives 12; GetMin and
// GetMax rely on these two ends.
double CVST3ParamInfoAdapter::ToPlain(double normalized) const
{
    ABI::IEditController* controller = m_parameter.GetController();
    return controller != nullptr
               ? controller->normalizedParamToPlain(m_parameter.GetParameterInfo().id, normalized)
               : 0.0;
}

double CVST3ParamInfoAdapter::GetMin() const
{
    return ToPlain(0.0);
}

double CVST3ParamInfoAdapter::GetDefault() const
{
    return ToPlain(m_parameter.GetParameterInfo().defaultNormalizedValue);
}

double CVST3ParamInfoAdapter::GetMax() const
{
    return ToPlain(1.0);
}

void CVST3ParamInfoAdapter::ValueToText(double value, char** text) const
{
    if (text == nullptr)
        return;
    *text = nullptr;
    ABI::IEditController* controller = m_parameter.GetController();
    if (controller == nullptr)
        return;
    const ABI::ParamID id = m_parameter.GetParameterInfo().id;
    ABI::String128 buffer{};
    if (controller->getParamStringByValue(id, controller->plainParamToNormalized(id, value), buffer) ==
        ABI::kResultOk)
    {
        Core::CCharString converted;
        Utf16ToUtf8(buffer, ABI::kString128Units, converted);
        // Duplicated because the converted string ends with this block. If the plug-in succeeds
        // with an empty text, the result stays null and the number format is not tried.
        if (converted.GetLength() > 0)
            *text = converted.Duplicate();
        return;
    }
    // Reached only when the controller declines to give a text; the type from GetType selects the
    // format.
    CoreUtilities::FormatParamValue(value, text, GetType());
}

bool CVST3ParamInfoAdapter::TextToValue(const char* text, double* value) const
{
    ABI::IEditController* controller = m_parameter.GetController();
    if (controller == nullptr || text == nullptr || value == nullptr)
        return false;
    ABI::String128 buffer{};
    Utf8ToUtf16(text, buffer, ABI::kString128Units);
    const ABI::ParamID id = m_parameter.GetParameterInfo().id;
    ABI::ParamValue normalized = 0.0;
    // On failure the caller's value is left unchanged; on success the parsed result is normalised
    // and still has to be turned into a plain value.
    if (controller->getParamValueByString(id, buffer, normalized) != ABI::kResultOk)
        return false;
    *value = controller->normalizedParamToPlain(id, normalized);
    return true;
}

} // namespace Morvo::Audio::VST3Host
