/*
 * Converts parameter values between numbers and text, with the type code choosing the rule in each
 * direction. Both two-state kinds share one path through IsTwoState, and text output is built in a
 * CCharString before it is handed over.
 */
#include "core/strings/ParamValueText.h"

#include "core/strings/CCharString.h"
#include "core/strings/ClassicLocale.h"
#include "core/strings/StringFunctions.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Morvo::CoreUtilities
{

namespace
{
bool IsTwoState(int type)
{
    return type == kParamTypeBoolean || type == kParamTypeTwoState;
}
} // namespace

void IntToString(const int* value, Core::CCharString& target, bool shrink)
{
    if (!value)
        return;
    char text[16];
    // The longest int text, "-2147483648", has 11 characters. to_chars adds no terminator, so one
    // byte is held back for it.
    const auto result = std::to_chars(text, text + sizeof text - 1, *value);
    *result.ptr = 0;
    target.Assign(text, shrink);
}

double RoundParamValue(double value, double min, double max, int type)
{
    // With a range of 0 to 1, a value of 0.5 gives 0 and 0.51 gives 1.
    if (IsTwoState(type))
        return value - min > (max - min) * 0.5 ? max : min;
    if (type == kParamTypeInteger)
        return std::round(value);
    return value;
}

bool ParseParamValue(const char* text, double* value, int type)
{
    if (!text || !value)
        return false;
    if (type == kParamTypeInteger || IsTwoState(type))
    {
        int number = 0;
        // A number is tried before the words and stored as read, so a two-state value is not
        // limited to 0 or 1 here.
        if (ParseInt(text, &number, 10) > 0)
        {
            *value = number;
            return true;
        }
        if (type == kParamTypeInteger)
            return false;
        if (StringEquals(text, "true") || StringEquals(text, "yes"))
        {
            *value = 1.0;
            return true;
        }
        if (StringEquals(text, "false") || StringEquals(text, "no"))
        {
            *value = 0.0;
            return true;
        }
        return false;
    }
    // Parsed into a local so that a failure leaves the caller's value as it was.
    double number = 0.0;
    if (ParseDouble(text, &number) == 0)
        return false;
    *value = number;
    return true;
}

void FormatParamValue(double value, char** out, int type)
{
    if (!out)
        return;
    const char* format = (type == kParamTypeInteger || IsTwoState(type)) ? "%.0f" : "%.2f";
    Core::CCharString text;
    // Format grows as needed, so even 1e300, which takes 304 characters with two decimals, comes
    // out whole.
    text.Format(format, value);
    *out = text.Duplicate();
}

} // namespace Morvo::CoreUtilities
