#pragma once

#include <string>

namespace Morvo::System::detail
{

// The text handed to the system for a framework path: backslashes written on
// another system become separators. Null gives "".
inline std::string ToSystemPath(const char* path)
{
    std::string text = path ? path : "";
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

inline std::string JoinPath(const std::string& folder, const char* name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

} // namespace Morvo::System::detail
