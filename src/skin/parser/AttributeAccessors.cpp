/*
 * Converts the text of named element attributes into numbers, colours, comparisons and file paths.
 * Each reader fetches the text by name and falls back to the caller's default, false or null when
 * there is nothing usable, so callers need no check of their own beforehand.
 */
#include "skin/parser/AttributeAccessors.h"

#include "core/strings/StringFunctions.h"
#include "core/system/CFilePath.h"

#include <cstdlib>
#include <cstring>

namespace Morvo::AppEngine
{

bool AttributeEquals(const Containers::IConstNamedAttributes& attributes, const char* name, const char* text)
{
    const char* value = attributes.GetValue(name);
    return value && text && std::strcmp(value, text) == 0;
}

int GetIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, int defaultValue)
{
    int value = 0;
    // The parser's result is positive only when it consumed something, so a stored "0" is returned
    // as 0 and not mistaken for an absent number.
    return CoreUtilities::ParseInt(attributes.GetValue(name), &value, 10) > 0 ? value : defaultValue;
}

double GetFloatAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                         float defaultValue)
{
    // Widening keeps the float's rounding: a default of 0.1f comes back as about 0.100000001, not
    // as the double 0.1.
    return GetDoubleAttribute(attributes, name, static_cast<double>(defaultValue));
}

double GetDoubleAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                          double defaultValue)
{
    double value = 0.0;
    return CoreUtilities::ParseDouble(attributes.GetValue(name), &value) > 0 ? value : defaultValue;
}

SColor GetColorAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                         SColor defaultValue)
{
    const char* value = attributes.GetValue(name);
    if (!value || !std::strchr(value, '#'))
        return defaultValue;
    // Hexadecimal digits read alike in every locale.
    const unsigned long number = std::strtoul(value + 1, nullptr, 16);
    // "#FF8000" is read as 0xFF8000 and gives r 255, g 128, b 0.
    return {static_cast<unsigned char>((number >> 16) & 0xFF),
            static_cast<unsigned char>((number >> 8) & 0xFF), static_cast<unsigned char>(number & 0xFF)};
}

char* GetFilePathAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                           const char* baseFolder)
{
    const char* value = attributes.GetValue(name);
    if (!value)
        return nullptr;
    System::CFilePath path(value);
    path.NormalizeSeparators();
    // Without a base folder a relative path is returned still relative.
    if (!path.IsAbsolute() && baseFolder && *baseFolder)
    {
        // The base folder may bring separators of its own, so they are normalised again after
        // joining.
        path.MakeAbsolute(baseFolder);
        path.NormalizeSeparators();
    }
    char* text = path.Detach();
    // An empty text stands in for a null one, so that null keeps meaning an absent attribute.
    if (!text)
        text = new char[1]{0};
    return text;
}

} // namespace Morvo::AppEngine
