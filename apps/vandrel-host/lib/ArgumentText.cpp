/*
 * Checks command-line text: whole decimal numbers against a range, and paths for a .png ending.
 */
#include "ArgumentText.h"

#include "core/strings/ClassicLocale.h"

namespace VandrelHost
{

bool ParseWhole(const std::string& text, long min, long max, long& value)
{
    char* end = nullptr;
    value = Morvo::Core::ClassicStrToL(text.c_str(), &end, 10);
    // Text left after the digits, as in "12x", fails, yet `value` has already been overwritten.
    return !text.empty() && end && *end == 0 && value >= min && value <= max;
}

bool EndsWithPng(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".png";
}

} // namespace VandrelHost
