#include "dsp/descriptions/ValueFormat.h"

#include "core/strings/ClassicLocale.h"

#include <cstring>

namespace Morvo::DataModel::Objects
{

namespace
{
constexpr int kMaxFieldSize = 100;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads decimal digits from p; false when the number exceeds the limit.
bool ReadField(const char*& p)
{
    int value = 0;
    while (IsDigit(*p))
    {
        value = value * 10 + (*p - '0');
        if (value > kMaxFieldSize)
            return false;
        ++p;
    }
    return true;
}
} // namespace

bool IsValueFormat(const char* format)
{
    if (!format)
        return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        if (!ReadField(p))
            return false;
        if (*p == '.')
        {
            ++p;
            if (!ReadField(p))
                return false;
        }
        if (!*p || !std::strchr("fFeEgGaA", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

int FormatValue(char* buffer, int size, const char* format, double value)
{
    if (size <= 0)
        return 0;
    buffer[0] = 0;
    if (!IsValueFormat(format))
        return 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = Core::ClassicFormat(buffer, static_cast<size_t>(size), format, value);
#pragma GCC diagnostic pop
    if (written < 0)
    {
        buffer[0] = 0;
        return 0;
    }
    return written < size ? written : size - 1;
}

} // namespace Morvo::DataModel::Objects
