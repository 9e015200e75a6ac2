#include "core/strings/ClassicLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace Morvo::Core
{

namespace
{
locale_t Classic()
{
    // Made once and kept for the life of the process.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

// Switches the calling thread to the classic locale for one scope.
class CClassicScope
{
public:
    CClassicScope() : m_previous(uselocale(Classic())) {}
    ~CClassicScope() { uselocale(m_previous); }
    CClassicScope(const CClassicScope&) = delete;
    CClassicScope& operator=(const CClassicScope&) = delete;

private:
    locale_t m_previous;
};
} // namespace

long ClassicStrToL(const char* text, char** end, int base)
{
    return strtol_l(text, end, base, Classic());
}

double ClassicStrToD(const char* text, char** end)
{
    return strtod_l(text, end, Classic());
}

int ClassicVFormat(char* buffer, size_t size, const char* format, va_list args)
{
    CClassicScope scope;
    return vsnprintf(buffer, size, format, args);
}

int ClassicFormat(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ClassicVFormat(buffer, size, format, args);
    va_end(args);
    return result;
}

} // namespace Morvo::Core
