#pragma once

#include "effect/FlushDenormal.h"

#include <vector>

namespace PluginsFilters
{

// A chain of all-pass sections centred on one frequency: second-order
// sections with the Q values of a Butterworth filter of order K, plus a
// first-order section, so that the order K may be fractional and glide
// sample by sample (the last section is blended with its input). The
// memories are sized once by SetChannels; nothing else allocates.
class CPhaseShifter
{
public:
    static constexpr int MaxOrder = 100;

    struct Section
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    struct Channel
    {
        std::vector<Section> sections;
        double x1 = 0.0;
        double y1 = 0.0;
        // Stages (second-order sections twice, plus the odd one) in use.
        int stages = 0;
    };

    void SetChannels(int channels);
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }

    // Order 0..MaxOrder (NaN as 0), angle in radians per sample, limited to
    // 0..0.999 pi so that the sections stay stable below 44 kHz.
    void Update(double order, double omega);

    double Process(double x, int channel)
    {
        Channel& state = m_channels[static_cast<std::size_t>(channel)];
        const int full = m_w2 != 0.0 ? m_sectionCount - 1 : m_sectionCount;
        for (int i = 0; i < full; ++i)
            x = RunSection(state.sections[static_cast<std::size_t>(i)], m_coefficients[i], x);
        if (m_w2 != 0.0 && m_sectionCount > 0)
        {
            const int last = m_sectionCount - 1;
            const double y =
                RunSection(state.sections[static_cast<std::size_t>(last)], m_coefficients[last], m_w2 * x);
            x = y + (1.0 - m_w2) * x;
        }
        if (m_w1 != 0.0)
        {
            const double u = m_w1 * x;
            const double y = FlushDenormal(m_b0 * u + m_b1 * state.x1 + m_c1 * state.y1);
            state.x1 = u;
            state.y1 = y;
            x = y + (1.0 - m_w1) * x;
        }
        return x;
    }

    double GetSecondOrderWeight() const { return m_w2; }
    double GetFirstOrderWeight() const { return m_w1; }
    int GetSectionCount() const { return m_sectionCount; }

private:
    struct Coefficients
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, c1 = 0.0, c2 = 0.0;
    };

    static double RunSection(Section& s, const Coefficients& k, double x)
    {
        const double y = FlushDenormal(k.b0 * x + k.b1 * s.x1 + k.b2 * s.x2 + k.c1 * s.y1 + k.c2 * s.y2);
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    std::vector<Channel> m_channels;
    Coefficients m_coefficients[MaxOrder / 2];
    int m_sectionCount = 0;
    double m_w2 = 0.0;
    double m_w1 = 0.0;
    double m_b0 = 0.0, m_b1 = 0.0, m_c1 = 0.0;
};

} // namespace PluginsFilters
