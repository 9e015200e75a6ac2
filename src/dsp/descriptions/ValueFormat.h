#pragma once

#include <string_view>

namespace Morvo::DataModel::Objects
{

// Number formats reach printf from skins, so only a format that formats
// exactly one double is accepted: one conversion %[flags][width][.precision]
// followed by one of f F e E g G a A, with width and precision at most 100,
// plus any literal text and "%%".
bool IsValueFormat(const char* format);

// The fallback for a refused format.
inline constexpr const char* kDefaultValueFormat = "%.2f";

// Formats `value` with a format accepted by IsValueFormat into `buffer`
// (truncating to size - 1 characters) in the classic locale; an empty text
// for a refused format. Returns the length written.
int FormatValue(char* buffer, int size, const char* format, double value);

// Reading texts back, for the converters' TextToValue. Blanks are spaces and
// tabs. Each function returns where reading stopped, past the blanks after
// what it read, or null when the text does not go on as asked.

// `text` past its leading blanks.
const char* SkipBlanks(const char* text);

// `text` past `literal`, ignoring ASCII case and the blanks at the literal's
// ends (units are typed "hz" as often as "Hz"); an empty literal always
// matches.
const char* MatchLiteral(const char* text, std::string_view literal);

// Reads a number as FormatValue writes it with `format`: the format's own
// literal text around it (each optional), a '+' or '-' sign, digits with '.'
// in the classic locale (hexadecimal after an optional "0x" for %a), "inf"
// and "nan". A null format reads a plain decimal number. *value is set only
// when a number is read; one that overflows a double is not.
const char* ReadValue(const char* text, const char* format, double* value);

} // namespace Morvo::DataModel::Objects
