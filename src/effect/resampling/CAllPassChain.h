#pragma once

#include "effect/FlushDenormal.h"
#include "effect/resampling/DoublePair.h"

#include <array>
#include <cstddef>

namespace PluginsFilters
{

// A cascade of up to six all-pass sections in z^-2, y = c * (x - y2) + x2,
// one coefficient each. At the high rate such a section keeps the even and
// the odd samples apart; a half-band filter feeds each chain only one of
// the two phases, so the chain runs at the low rate, where a section is
// y = c * (x - y1) + x1 on that phase's samples. The chain holds only the
// coefficients; the caller keeps one Memory per pair of channels, so one
// chain serves every channel. Section outputs are flushed to 0 when
// subnormal.
class CAllPassChain
{
public:
    static constexpr int MaxSections = 6;

    // The last input and output of one section at the low rate, for two
    // channels side by side (lanes 0 and 1).
    struct SectionMemory
    {
        DoublePair x1{};
        DoublePair y1{};
    };
    using Memory = std::array<SectionMemory, MaxSections>;

    // An empty chain passes its input on.
    CAllPassChain() = default;

    // Takes `count` coefficients (clamped to 0..MaxSections). Memories are
    // left as they are.
    void SetCoefficients(const double* coefficients, int count);
    int GetCount() const { return m_count; }
    double GetCoefficient(int section) const { return m_coefficients[section]; }

    // Runs x through every section in order, updating lane `lane` of
    // `memory`. Each section is c * x + (x1 - c * y1): the bracket waits
    // only for the memory, so the input passes through one product and one
    // sum.
    double Process(double x, Memory& memory, int lane) const
    {
        for (int i = 0; i < m_count; ++i)
        {
            SectionMemory& section = memory[static_cast<std::size_t>(i)];
            const double c = m_coefficients[static_cast<std::size_t>(i)];
            const double y = FlushDenormal(c * x + (section.x1[lane] - c * section.y1[lane]));
            section.x1[lane] = x;
            section.y1[lane] = y;
            x = y;
        }
        return x;
    }

    // Both lanes at once, with the same arithmetic.
    DoublePair Process(DoublePair x, Memory& memory) const
    {
        for (int i = 0; i < m_count; ++i)
        {
            SectionMemory& section = memory[static_cast<std::size_t>(i)];
            const double c = m_coefficients[static_cast<std::size_t>(i)];
            const DoublePair y = FlushDenormalPair(c * x + (section.x1 - c * section.y1));
            section.x1 = x;
            section.y1 = y;
            x = y;
        }
        return x;
    }

    static void ClearLane(Memory& memory, int lane)
    {
        for (SectionMemory& section : memory)
        {
            section.x1[lane] = 0.0;
            section.y1[lane] = 0.0;
        }
    }

private:
    std::array<double, MaxSections> m_coefficients{};
    int m_count = 0;
};

} // namespace PluginsFilters
