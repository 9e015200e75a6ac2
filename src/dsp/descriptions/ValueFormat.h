#pragma once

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

} // namespace Morvo::DataModel::Objects
