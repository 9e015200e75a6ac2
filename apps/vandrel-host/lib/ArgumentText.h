#pragma once

#include <string>

namespace VandrelHost
{

// The whole of `text` as a decimal number within min..max.
bool ParseWhole(const std::string& text, long min, long max, long& value);
// Whether the path names a PNG file, by its extension in any case.
bool EndsWithPng(const std::string& path);

} // namespace VandrelHost
