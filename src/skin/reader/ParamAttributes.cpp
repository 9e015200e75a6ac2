/*
 * Maps the words of parameter attributes to the data model's codes, with the attribute's name
 * chosen by the caller. An unknown word gives a default instead of an error.
 */
#include "skin/reader/ParamAttributes.h"

#include "dsp/descriptions/IConstParamInfo.h"
#include "skin/parser/AttributeAccessors.h"

namespace Morvo::AppEngine
{

int ParseParamTypeAttribute(const Containers::IConstNamedAttributes& attributes,
                            const char* name)
{
    if (AttributeEquals(attributes, name, "boolean"))
        return DataModel::Objects::kParamBoolean;
    // Both words give one code, so callers cannot tell an enumeration from an integer by the
    // result.
    if (AttributeEquals(attributes, name, "integer") ||
        AttributeEquals(attributes, name, "enumeration"))
        return DataModel::Objects::kParamInteger;
    return DataModel::Objects::kParamReal;
}

DataModel::Objects::EParamValueCurve
ParseResponseCurveAttribute(const Containers::IConstNamedAttributes& attributes,
                            const char* name)
{
    return DataModel::Objects::ParamValueCurveFromSkinWord(
        attributes.GetValue(name));
}

} // namespace Morvo::AppEngine
