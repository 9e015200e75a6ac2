#include "dsp/descriptions/ValueFormat.h"

#include "core/strings/ClassicLocale.h"

#include <charconv>
#include <cstring>
#include <string>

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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Not tolower: a host's locale must not change how units match.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A format's literal text before and after its one conversion, "%%" as the
// '%' printf writes, and the conversion's letter.
struct SFormatParts
{
    std::string before;
    std::string after;
    char conversion = 'f';
};

// Only for a format IsValueFormat accepts: the scan for the letter relies on
// it.
SFormatParts SplitFormat(const char* format)
{
    SFormatParts parts;
    std::string* out = &parts.before;
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
        {
            *out += *p;
            continue;
        }
        ++p;
        if (*p == '%')
        {
            *out += '%';
            continue;
        }
        while (!std::strchr("fFeEgGaA", *p))
            ++p;
        parts.conversion = *p;
        out = &parts.after;
    }
    return parts;
}

// A signed number at the start of `text`; from_chars itself takes neither a
// '+' (which "%+f" writes) nor the "0x" of "%a".
const char* ReadNumber(const char* text, bool hex, double* value)
{
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (hex && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    // from_chars would take a second '-' of its own.
    if (*p == '+' || *p == '-')
        return nullptr;
    double number = 0.0;
    const auto [end, error] = std::from_chars(p, p + std::strlen(p), number,
                                              hex ? std::chars_format::hex : std::chars_format::general);
    if (error != std::errc())
        return nullptr;
    *value = negative ? -number : number;
    return end;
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

const char* SkipBlanks(const char* text)
{
    while (text && IsBlank(*text))
        ++text;
    return text;
}

const char* MatchLiteral(const char* text, std::string_view literal)
{
    if (!text)
        return nullptr;
    for (const char c : Trimmed(literal))
    {
        if (*text == '\0' || AsciiLower(*text) != AsciiLower(c))
            return nullptr;
        ++text;
    }
    return SkipBlanks(text);
}

const char* ReadValue(const char* text, const char* format, double* value)
{
    if (!text || !value)
        return nullptr;
    const SFormatParts parts = IsValueFormat(format) ? SplitFormat(format) : SFormatParts{};
    const char* p = SkipBlanks(text);
    if (const char* past = MatchLiteral(p, parts.before))
        p = past;
    double number = 0.0;
    p = ReadNumber(p, parts.conversion == 'a' || parts.conversion == 'A', &number);
    if (!p)
        return nullptr;
    p = SkipBlanks(p);
    if (const char* past = MatchLiteral(p, parts.after))
        p = past;
    *value = number;
    return p;
}

} // namespace Morvo::DataModel::Objects
