#pragma once

#include <cstdarg>
#include <cstddef>

namespace Morvo::Core
{

// Number conversions in the classic "C" locale whatever locale the process
// (or the host that loaded us) has set: stored files and skins always use
// '.' as the decimal point.

long ClassicStrToL(const char* text, char** end, int base);
double ClassicStrToD(const char* text, char** end);

// vsnprintf in the classic locale.
int ClassicVFormat(char* buffer, size_t size, const char* format, va_list args);
int ClassicFormat(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace Morvo::Core
