#include "effect/core/CPhaseShifter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PluginsFilters
{

void CPhaseShifter::SetChannels(int channels)
{
    m_channels.assign(static_cast<std::size_t>(std::max(channels, 0)), Channel());
    for (Channel& channel : m_channels)
        channel.sections.assign(MaxOrder / 2, Section());
}

void CPhaseShifter::Update(double order, double omega)
{
    const double k = order > 0.0 ? std::min(order, static_cast<double>(MaxOrder)) : 0.0;
    // At pi the first-order section would divide 0 by 0.
    const double w = omega > 0.0 ? std::min(omega, 0.999 * std::numbers::pi) : 0.0;
    const int j = static_cast<int>(std::ceil(k));
    const bool odd = (j & 1) != 0;
    m_sectionCount = j / 2;
    m_w2 = 0.0;
    m_w1 = 0.0;
    if (odd)
        m_w1 = 1.0 - (j - k);
    else
    {
        m_w2 = 1.0 - (j - k);
        m_w1 = j - k;
    }

    const int stages = (odd ? 1 : 0) + 2 * m_sectionCount;
    for (Channel& channel : m_channels)
    {
        const int previousSections = channel.stages / 2;
        for (int i = previousSections; i < m_sectionCount; ++i)
            channel.sections[static_cast<std::size_t>(i)] = Section();
        if (odd && stages > channel.stages)
        {
            channel.x1 = 0.0;
            channel.y1 = 0.0;
        }
        channel.stages = stages;
    }

    const double sinW = std::sin(w);
    const double cosW = std::cos(w);
    const double spacing = std::numbers::pi / k;
    for (int i = 0; i < m_sectionCount; ++i)
    {
        const double alpha = std::sin(spacing * (i + 0.5)) * sinW;
        const double g = 1.0 + alpha;
        Coefficients& c = m_coefficients[i];
        c.b0 = (1.0 - alpha) / g;
        c.b1 = -2.0 * cosW / g;
        c.b2 = (1.0 / g) * g;
        c.c1 = -c.b1;
        c.c2 = -c.b0;
    }
    const double a = (sinW - cosW - 1.0) / (sinW + cosW + 1.0);
    m_b0 = a;
    m_b1 = 1.0;
    m_c1 = -a;
}

} // namespace PluginsFilters
