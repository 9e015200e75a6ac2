/*
 * Builds clipboard format names and takes them apart again. Both matching functions rest on
 * GetClipboardFormatDataType, which checks prefix, separator and application in that order. Its
 * result points into the caller's name, so it is valid only as long as that name.
 */
#include "core/serialization/ClipboardFormatName.h"

#include "core/runtime/CObjectsFactory.h"
#include "core/strings/CCharString.h"

#include <cstring>

namespace Morvo::Serialization
{

namespace
{
constexpr char kPrefix[] = "_OmbrelAudio_-[";
constexpr char kSeparator[] = "]-";
} // namespace

void MakeClipboardFormatName(const char* dataType, const char* application, Core::CCharString& name)
{
    name = kPrefix;
    if (application)
        name.Append(application);
    name.Append(kSeparator);
    if (dataType)
        name.Append(dataType);
}

const char* GetClipboardFormatDataType(const char* name, const char* application)
{
    const size_t prefixLength = sizeof(kPrefix) - 1;
    if (!name || std::strncmp(name, kPrefix, prefixLength) != 0)
        return nullptr;
    const char* applicationPart = name + prefixLength;
    const char* separator = std::strstr(applicationPart, kSeparator);
    if (!separator)
        return nullptr;
    if (application)
    {
        // Without the length test a stored "App" would match a requested "Application", since
        // strncmp would compare just three characters.
        const size_t length = static_cast<size_t>(separator - applicationPart);
        if (std::strlen(application) != length || std::strncmp(applicationPart, application, length) != 0)
            return nullptr;
    }
    // Skips the two characters of "]-": "_OmbrelAudio_-[App]-Clip" gives "Clip", and a name ending
    // at the separator gives an empty string, not null.
    return separator + sizeof(kSeparator) - 1;
}

bool MatchClipboardFormatName(const char* name, const char* application)
{
    return GetClipboardFormatDataType(name, application) != nullptr;
}

bool MatchesClipboardFormat(const char* name, const char* dataType, const char* application)
{
    if (!dataType)
        return MatchClipboardFormatName(name, application);
    const char* nameType = GetClipboardFormatDataType(name, application);
    // Comparing the text first lets a type match itself without a registered factory.
    return nameType &&
           (std::strcmp(nameType, dataType) == 0 || Runtime::IsObjectFactoryRegistered(nameType, dataType));
}

} // namespace Morvo::Serialization
