/*
 * Turns element attributes into descriptions (type, range, default, unit, name, value texts) and
 * into the enabled, reverse and refresh time settings of objects. A prefix lets one element
 * describe several things, such as the axes of a curve. ReadParamInfoAttributes drives the
 * description part and ends in AddEnumTexts, which depends on the range already being set.
 * Settings are applied directly to the object, and a parameter for one is published under the
 * element's id only if m_referenced holds that name. False results come from the model refusing
 * such a sub-object; odd attribute values at most log a warning.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/events/IEnable.h"
#include "core/events/IRefreshTime.h"
#include "core/log/IMessageLog.h"
#include "datamodel/binding/IReverse.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "datamodel/binding/ModelParamInfos.h"
#include "datamodel/objects/CParamTextEnumValueBuilderString.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/descriptions/IParamInfo.h"
#include "dsp/descriptions/ValueFormat.h"
#include "skin/model/ISkinModel.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/AttributeText.h"
#include "skin/reader/ParamAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

using DataModel::Objects::IParamInfo;

// A null prefix counts as empty, so "min" stays "min" while prefix "x_" makes it "x_min".
std::string Join(const char* prefix, const char* name)
{
    return std::string(prefix ? prefix : "") + name;
}

// The sub-object name: id, ".", prefix and word; empty without an id.
std::string SubObjectName(const Containers::IConstNamedAttributes& attributes,
                          const char* prefix, const char* word)
{
    // Id "shape" with prefix "y_" and word "enum_values" gives "shape.y_enum_values". Callers take
    // the empty result as "do not publish".
    const char* id = attributes.GetValue("id");
    if (!id || !*id)
        return {};
    return std::string(id) + "." + Join(prefix, word);
}

// A number read from a present attribute; NaN and infinities would let a
// range defeat clamping, so they count as absent.
bool ReadFinite(const Containers::IConstNamedAttributes& attributes,
                const std::string& name, double& value)
{
    // On a false result value is left untouched, so callers load it with the current setting
    // beforehand and write it back either way.
    if (!attributes.GetValue(name.c_str()))
        return false;
    const double read = GetDoubleAttribute(attributes, name.c_str(), value);
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace

bool CSkinModelFactory::ReadParamInfoAttributes(
    IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
    const char* prefix)
{
    // The type has to come first: a boolean or trigger resets the range to 0..1, and doing that
    // later would overwrite a min or max given by the element.
    info.SetType(
        ParseParamTypeAttribute(attributes, Join(prefix, "type").c_str()));
    if (info.GetType() == DataModel::Objects::kParamBoolean ||
        info.GetType() == DataModel::Objects::kParamTrigger)
    {
        info.SetMin(0.0);
        info.SetMax(1.0);
    }
    double value = info.GetMax();
    // True only for a usable number: max="inf" keeps the current maximum and counts as not given,
    // so AddEnumTexts will not complain about it.
    const bool maxGiven = ReadFinite(attributes, Join(prefix, "max"), value);
    info.SetMax(value);
    value = info.GetMin();
    ReadFinite(attributes, Join(prefix, "min"), value);
    info.SetMin(value);
    value = info.GetDefault();
    ReadFinite(attributes, Join(prefix, "default"), value);
    info.SetDefault(value);
    // The unit is written without regard to the current one, unlike the range and default above,
    // which keep their values when the attribute is absent.
    info.SetUnit(
        TextOrEmpty(attributes.GetValue(Join(prefix, "unit").c_str())));
    const bool described = ReadObjectInfoAttributes(info, attributes, prefix);
    // AddEnumTexts comes first in the condition so that it runs whatever the earlier result was.
    return AddEnumTexts(info, attributes, prefix, maxGiven) && described;
}

// The value texts: a number format, overridden by a list of names for an
// enumeration. The list's string is published only when referenced.
bool CSkinModelFactory::AddEnumTexts(
    IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
    const char* prefix, bool maxGiven)
{
    auto* valueToText =
        new DataModel::Objects::CParamValueToText("%.1f", false, "{value}");
    // The format attributes are read without the prefix, so all axes of one element share the same
    // value_format and content.
    ReadParamTextFormat(*valueToText, attributes);
    auto* builder = new DataModel::Objects::CParamTextEnumValueBuilderString(
        &info, valueToText);
    builder->SetCaseSensitive(
        AttributeEquals(attributes, "case_sensitive", "true"));

    const std::string listName = Join(prefix, "enum_values");
    const char* list = attributes.GetValue(listName.c_str());
    // The list counts only if the type attribute itself says "enumeration"; for other types it is
    // ignored and the number format stays.
    if (list && AttributeEquals(attributes, Join(prefix, "type").c_str(),
                                "enumeration"))
    {
        // Values are counted by their separators: "Off;On;Auto" has two, so with min 0 the maximum
        // becomes 2 and the names stand for 0, 1 and 2. A trailing ';' counts as one more value.
        const auto separators = static_cast<double>(
            std::count(list, list + std::strlen(list), ';'));
        // A given max that disagrees only causes the warning, because the list wins: with the
        // three names above, max="3" and min 0 differ by 3 instead of 2, and the maximum is set to
        // 2 all the same.
        if (maxGiven && info.GetMax() - info.GetMin() != separators)
            Log(Core::IMessageLog::kWarning,
                "the number of values in the enumeration list is different "
                "from specified min/max range");
        info.SetMax(info.GetMin() + separators);
        builder->GetStringInfo().SetDefault(list);
        builder->SetValue(list);
    }
    builder->GetStringInfo().SetName("Enum Values");

    const std::string name = SubObjectName(attributes, prefix, "enum_values");
    // Even without a reference the builder is kept, since the description still uses it for its
    // value texts; it is then handed to the model without a name.
    if (name.empty() || !m_referenced->IsExposed(name.c_str()))
    {
        m_model.AddDisconnect(builder, 1);
        return true;
    }
    if (m_model.AddObject(name.c_str(),
                          static_cast<StringKind::Wrapper*>(builder),
                          m_referenced, 1))
        return true;
    // Refused, the builder is still the model's and follows the description:
    // it must let go of it before the object goes.
    m_model.AddDisconnect(builder, 0);
    return false;
}

bool CSkinModelFactory::ReadParamTextFormat(
    DataModel::Objects::CParamValueToText& valueToText,
    const Containers::IConstNamedAttributes& attributes)
{
    if (const char* value = attributes.GetValue("value_format"))
    {
        // The attribute holds only the middle of the format: ".2" becomes "%.2f", and an empty
        // value becomes "%f".
        const std::string format = std::string("%") + value + "f";
        // Looks at the first character alone, which stops a value such as "d": it would make
        // "%df", an integer conversion followed by a letter f.
        const bool plausible =
            !*value || std::strchr(".#+- 0123456789", *value);
        // The format reaches printf: only one that formats one double passes.
        if (plausible && DataModel::Objects::IsValueFormat(format.c_str()))
            valueToText.SetValueFormat(format.c_str());
        else
        {
            // The rejected text is dropped and the converter keeps the format it came with, "%.1f"
            // when called from AddEnumTexts. The element does not fail for it.
            const std::string text =
                std::string(TextOrEmpty(m_parser.GetCurrentElementName())) +
                ", '" + value + "' : Invalid value format. Using default.";
            Log(Core::IMessageLog::kWarning, text.c_str());
        }
    }
    if (const char* content = attributes.GetValue("content"))
        valueToText.SetContent(content);
    // From here on the settings are written in any case, so an absent attribute switches them off,
    // or passes -1 for the significant digits.
    valueToText.SetValueSuffix(
        AttributeEquals(attributes, "value_suffix", "true"));
    valueToText.SetDropTrailingZeros(
        AttributeEquals(attributes, "drop_trailing_zeros", "true"));
    valueToText.SetSignificantDigits(
        GetIntAttribute(attributes, "significant_digits", -1));
    valueToText.SetAddSpaceAfterValue(
        AttributeEquals(attributes, "add_space_after_value", "true"));
    return true;
}

bool CSkinModelFactory::ReadObjectInfoAttributes(
    DataModel::IObjectInfo& info,
    const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    info.SetName(
        TextOrEmpty(attributes.GetValue(Join(prefix, "name").c_str())));
    info.SetComment(
        TextOrEmpty(attributes.GetValue(Join(prefix, "comment").c_str())));
    return true;
}

bool CSkinModelFactory::ReadEnabledAttribute(
    Core::IEnable* object, const Containers::IConstNamedAttributes& attributes,
    const char* prefix)
{
    // Enabled is the default: anything other than "false", a missing attribute included, switches
    // the object on.
    object->SetEnabled(
        !AttributeEquals(attributes, Join(prefix, "enabled").c_str(), "false"));
    const std::string name = SubObjectName(attributes, prefix, "enabled");
    if (name.empty() || !m_referenced->IsExposed(name.c_str()))
        return true;
    // The parameter's description is made from the object's state, so the attribute has to be
    // applied before this point.
    DataModel::IModelParamWrapper* wrapper =
        DataModel::CreateEnableParamWrapper(
            object, DataModel::MakeEnabledParamInfo(object->IsEnabled()));
    return m_model.AddObject(name.c_str(), wrapper, m_referenced, 1);
}

bool CSkinModelFactory::ReadReverseAttribute(
    DataModel::IReverse* object,
    const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    // Here the default is off, the opposite of enabled: only "true" reverses the object.
    object->SetReversed(
        AttributeEquals(attributes, Join(prefix, "reverse").c_str(), "true"));
    const std::string name = SubObjectName(attributes, prefix, "reverse");
    if (name.empty() || !m_referenced->IsExposed(name.c_str()))
        return true;
    // The changed event is passed along as well, which the enabled parameter above does without.
    DataModel::IModelParamWrapper* wrapper =
        DataModel::CreateReverseParamWrapper(
            object, DataModel::MakeReverseParamInfo(object->IsReversed()),
            &object->GetReversedChangedEvent());
    return m_model.AddObject(name.c_str(), wrapper, m_referenced, 1);
}

bool CSkinModelFactory::ReadRefreshTimeAttribute(
    Core::IRefreshTime* object,
    const Containers::IConstNamedAttributes& attributes, const char* name)
{
    // The last argument is a whole attribute name here, not a prefix. It also ends the
    // sub-object's name: id "env" with no name given yields "env.refresh_time_ms".
    const char* attribute = name ? name : "refresh_time_ms";
    const int old = object->GetRefreshTime();
    // The current period is the fallback, so an element without the attribute leaves it as it was.
    object->SetRefreshTime(GetIntAttribute(attributes, attribute, old));
    const std::string subName = SubObjectName(attributes, nullptr, attribute);
    if (subName.empty() || !m_referenced->IsExposed(subName.c_str()))
        return true;
    DataModel::IModelParamWrapper* wrapper =
        DataModel::CreateRefreshTimeParamWrapper(
            object, DataModel::MakeRefreshTimeParamInfo(old));
    return m_model.AddObject(subName.c_str(), wrapper, m_referenced, 1);
}

} // namespace Morvo::AppEngine
