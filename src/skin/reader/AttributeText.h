#pragma once

namespace Morvo::AppEngine
{

// An attribute given with a value: present and not empty.
inline bool HasText(const char* text)
{
    return text && *text;
}

// An attribute's value, "" when it is absent.
inline const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace Morvo::AppEngine
