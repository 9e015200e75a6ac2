/*
 * Copies coefficients into a fixed array, clamping the count first so the loop cannot overrun it.
 */
#include "effect/resampling/CAllPassChain.h"

#include <algorithm>

namespace PluginsFilters
{

void CAllPassChain::SetCoefficients(const double* coefficients, int count)
{
    m_count = std::clamp(count, 0, MaxSections);
    for (int i = 0; i < m_count; ++i)
        m_coefficients[i] = coefficients[i];
}

} // namespace PluginsFilters
