#pragma once

#include <cstdint>

namespace Morvo::Math
{

// MT19937 pseudo-random generator with the reference seeding and 32-bit
// tempered output, plus scaling to int, float and double ranges. A plain
// value: each owner keeps its own and uses it from one thread at a time.
// Every scaling call draws exactly one output. Nothing allocates.
class CRandomGenerator
{
public:
    // Seeds from the calendar clock (SeedFromTime): generators made within
    // the same second produce the same sequence.
    CRandomGenerator();

    // Seed(SeedForTime(now)), now in whole seconds since the epoch.
    void SeedFromTime();
    // The seed for a clock reading: seconds modulo 4294967295 (2^32 - 1, not
    // 2^32), taken as an unsigned 32-bit value.
    static std::uint32_t SeedForTime(std::int64_t seconds);
    // Restarts the sequence; equal seeds give equal sequences.
    void Seed(std::uint32_t seed);

    std::uint32_t NextUInt32();

    // a + (r mod (b - a)) in [a, b - 1], computed on 32 bits so any a < b
    // works. An empty range (b <= a) gives a.
    int GetInt(int a, int b);
    // (r * 2^-32) * (b - a) + a in single precision, r rounded to float first;
    // the 128 largest outputs round up to 2^32 and give b.
    float GetFloat(float a, float b);
    // (r * (1.0 / 4294967295.0)) * (b - a) + a: output 0 gives a, the largest
    // output gives b.
    double GetDouble(double a, double b);

    // The scalings of one raw output r, as the Get operations apply them.
    static int ScaleToInt(std::uint32_t r, int a, int b);
    static float ScaleToFloat(std::uint32_t r, float a, float b);
    static double ScaleToDouble(std::uint32_t r, double a, double b);

private:
    static constexpr int stateSize = 624;

    void Regenerate();

    std::uint32_t state[stateSize];
    int index = stateSize; // stateSize: regenerate before the next output
};

} // namespace Morvo::Math
