#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <stdexcept>
#include <string>

namespace TestSupport
{

// Switches the process's C and C++ global locales to one with a decimal
// comma and digit grouping, and back at the end of the scope, so a test can
// show that numbers in files and texts do not follow the process locale.
class CommaLocale
{
public:
    CommaLocale()
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_previousC = previous ? previous : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        {
            try
            {
                std::locale::global(std::locale(name));
            }
            catch (const std::runtime_error&)
            {
                continue;
            }
            std::setlocale(LC_ALL, name);
            if (std::strcmp(std::localeconv()->decimal_point, ",") == 0)
            {
                m_active = true;
                return;
            }
            Restore();
        }
    }
    ~CommaLocale()
    {
        if (m_active)
            Restore();
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return m_active; }

private:
    void Restore()
    {
        std::locale::global(m_previous);
        std::setlocale(LC_ALL, m_previousC.c_str());
    }

    std::locale m_previous;
    std::string m_previousC;
    bool m_active = false;
};

} // namespace TestSupport

// Puts the process into a comma locale for the rest of the test, or skips the
// test when the system has none: without it the test would prove nothing.
#define USE_COMMA_LOCALE_OR_SKIP()                                                              \
    const ::TestSupport::CommaLocale commaLocaleGuard;                                          \
    if (!commaLocaleGuard.Active())                                                             \
    GTEST_SKIP() << "no locale with a decimal comma is installed (tools/setup generates de_DE.UTF-8)"
