/*
 * Turns what a user types into a control number and a host value. SplitSetting cuts "Name=value"
 * apart, FindControl resolves the name and Parse reads the value. Positions and raw values are
 * handled here, while other text goes to the plug-in instance. Failures are described through an
 * optional error string, and outputs are written only on success.
 */
#include "CControlValue.h"

#include "CPluginInstance.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace VandrelHost
{

namespace
{

// Callers that want no reason pass null, and the message is dropped.
void SetError(std::string* err, const std::string& message)
{
    if (err)
        *err = message;
}

// Names are ASCII on both sides; the classic locale's case folding.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

} // namespace

int CControlValue::FindControl(const CPluginInstance& instance, std::string_view name, std::string* err)
{
    if (name.empty())
    {
        SetError(err, "a control needs a name");
        return -1;
    }
    const int count = instance.ControlCount();
    std::vector<std::string> names;
    names.reserve(size_t(count));
    for (int n = 1; n <= count; ++n)
        names.push_back(instance.FullName(n));
    // Exact matches are tried before prefixes, so "gain" finds "Gain" even when "Gain Low" also
    // exists.
    for (int n = 1; n <= count; ++n)
        if (EqualsIgnoringCase(names[size_t(n - 1)], name))
            return n;
    // Three states: -1 for no match, a control number for one match, 0 for several. Zero is free
    // for this because controls count from 1.
    int found = -1;
    std::string candidates;
    for (int n = 1; n <= count; ++n)
    {
        if (!StartsWithIgnoringCase(names[size_t(n - 1)], name))
            continue;
        // Each match is listed, so an ambiguous name is reported with the full names to choose
        // from.
        candidates += (found == -1 ? "" : ", ") + ("\"" + names[size_t(n - 1)] + "\"");
        found = found == -1 ? n : 0;
    }
    if (found > 0)
        return found;
    if (found == 0)
        SetError(err, "control name \"" + std::string(name) + "\" is ambiguous: " + candidates);
    else
        SetError(err, "unknown control \"" + std::string(name) + "\"");
    return -1;
}

bool CControlValue::Parse(const CPluginInstance& instance, int n, std::string_view text, int32_t& L,
                          std::string* err)
{
    const std::string name = instance.FullName(n);
    if (!text.empty() && text[0] == '@')
    {
        double p = 0;
        const char* first = text.data() + 1;
        const char* last = text.data() + text.size();
        const auto parsed = std::from_chars(first, last, p);
        // from_chars also accepts "inf" and "nan", hence the finite test. Comparing the end
        // pointer rejects trailing characters, as in "@0.5x".
        if (first == last || parsed.ec != std::errc() || parsed.ptr != last || !std::isfinite(p) || p < 0 || p > 1)
        {
            SetError(err, "\"" + std::string(text) + "\" for \"" + name + "\": a position is @ and a number from 0 to 1");
            return false;
        }
        L = FromPosition(p);
        return true;
    }
    if (!text.empty() && text[0] == '#')
    {
        int32_t raw = 0;
        const char* first = text.data() + 1;
        const char* last = text.data() + text.size();
        // A number that does not fit in 32 bits sets an error code here, so it is refused rather
        // than wrapped.
        const auto parsed = std::from_chars(first, last, raw);
        if (first == last || parsed.ec != std::errc() || parsed.ptr != last)
        {
            SetError(err, "\"" + std::string(text) + "\" for \"" + name + "\": a raw value is # and a whole number from " +
                              std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX));
            return false;
        }
        L = raw;
        return true;
    }
    const std::string copy(text);
    int32_t value = 0;
    const int32_t result = instance.ValueFromText(n, copy, value);
    if (result == RTK_OK)
    {
        L = value;
        return true;
    }
    // The lowest and highest host values are put into text by the plug-in, so the message shows
    // the range in the control's own units.
    if (result == RTK_ERR_RANGE)
        SetError(err, "\"" + copy + "\" lies outside the range of \"" + name + "\" (" +
                          instance.ValueText(n, INT32_MIN) + " to " + instance.ValueText(n, INT32_MAX) + ")");
    else
        SetError(err, "\"" + copy + "\" is not a value of \"" + name + "\"");
    return false;
}

int32_t CControlValue::FromPosition(double p)
{
    const double L = std::floor(4294967295.0 * p - 2147483648.0 + 0.5);
    if (L <= double(INT32_MIN))
        return INT32_MIN;
    if (L >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(L);
}

// Only the first '=' separates, so "A=b=c" gives "A" and "b=c". Spaces are kept, and either part
// may be empty; FindControl refuses an empty name.
bool CControlValue::SplitSetting(std::string_view setting, std::string& name, std::string& value)
{
    const size_t equals = setting.find('=');
    if (equals == std::string_view::npos)
        return false;
    name = std::string(setting.substr(0, equals));
    value = std::string(setting.substr(equals + 1));
    return true;
}

} // namespace VandrelHost
