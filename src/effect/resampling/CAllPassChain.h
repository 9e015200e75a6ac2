#pragma once


#include <array>

namespace PluginsFilters
{

// The coefficients of a cascade of up to six all-pass sections in z^-2,
// y = c * (x - y2) + x2, one coefficient each. At the high rate such a
// section keeps the even and the odd samples apart; a half-band filter
// feeds each chain only one of the two phases, so the chain runs at the
// low rate, where a section is y = c * (x - y1) + x1 on that phase's
// samples. The half-band filter keeps the memories and runs the sections.
class CAllPassChain
{
public:
    static constexpr int MaxSections = 6;

    // An empty chain passes its input on.
    CAllPassChain() = default;

    // Takes `count` coefficients (clamped to 0..MaxSections).
    void SetCoefficients(const double* coefficients, int count);
    int GetCount() const { return m_count; }
    double GetCoefficient(int section) const { return m_coefficients[section]; }

private:
    std::array<double, MaxSections> m_coefficients{};
    int m_count = 0;
};

} // namespace PluginsFilters
