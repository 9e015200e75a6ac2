#pragma once

#include "effect/FlushDenormal.h"

#include <array>

namespace PluginsFilters
{

// A cascade of up to six all-pass sections in z^-2, y = c * (x - y2) + x2,
// one coefficient each. At the high rate such a section keeps the even and
// the odd samples apart; a half-band filter feeds each chain only one of
// the two phases, so the chain runs at the low rate, where a section is
// y = c * (x - y1) + x1 on that phase's samples. The chain holds only the
// coefficients; the caller keeps one Memory per channel and phase, so one
// chain serves every channel. Section outputs are flushed to 0 when
// subnormal.
class CAllPassChain
{
public:
    static constexpr int MaxSections = 6;

    // The last input and output of one section at the low rate.
    struct SectionMemory
    {
        double x1 = 0.0;
        double y1 = 0.0;
    };
    using Memory = std::array<SectionMemory, MaxSections>;

    // An empty chain passes its input on.
    CAllPassChain() = default;

    // Takes `count` coefficients (clamped to 0..MaxSections). Memories are
    // left as they are.
    void SetCoefficients(const double* coefficients, int count);
    int GetCount() const { return m_count; }
    double GetCoefficient(int section) const { return m_coefficients[section]; }

    // Runs x through every section in order, updating `memory`.
    double Process(double x, Memory& memory) const
    {
        for (int i = 0; i < m_count; ++i)
            x = ProcessSection(m_coefficients[i], x, memory[i]);
        return x;
    }

    static void Clear(Memory& memory) { memory.fill(SectionMemory()); }

private:
    // c * x + (x1 - c * y1): the bracket waits only for the memory, so the
    // input passes through one product and one sum.
    static double ProcessSection(double c, double x, SectionMemory& memory)
    {
        const double y = FlushDenormal(c * x + (memory.x1 - c * memory.y1));
        memory.x1 = x;
        memory.y1 = y;
        return y;
    }

    std::array<double, MaxSections> m_coefficients{};
    int m_count = 0;
};

} // namespace PluginsFilters
