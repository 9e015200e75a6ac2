#include "math/random/CRandomGenerator.h"

#include <ctime>

namespace Morvo::Math
{

CRandomGenerator::CRandomGenerator()
{
    SeedFromTime();
}

void CRandomGenerator::SeedFromTime()
{
    Seed(SeedForTime(static_cast<std::int64_t>(std::time(nullptr))));
}

std::uint32_t CRandomGenerator::SeedForTime(std::int64_t seconds)
{
    return static_cast<std::uint32_t>(seconds % 4294967295LL);
}

void CRandomGenerator::Seed(std::uint32_t seed)
{
    state[0] = seed;
    for (int i = 1; i < stateSize; ++i)
    {
        const std::uint32_t previous = state[i - 1];
        state[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
    index = stateSize;
}

void CRandomGenerator::Regenerate()
{
    constexpr int shift = 397;
    // One pass in index order: words from stateSize - shift on read words
    // that this pass has already replaced, as the generator is defined.
    for (int k = 0; k < stateSize; ++k)
    {
        const std::uint32_t y = (state[k] & 0x80000000u) | (state[(k + 1) % stateSize] & 0x7FFFFFFFu);
        state[k] = state[(k + shift) % stateSize] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    index = 0;
}

std::uint32_t CRandomGenerator::NextUInt32()
{
    if (index >= stateSize)
        Regenerate();
    std::uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int CRandomGenerator::GetInt(int a, int b)
{
    return ScaleToInt(NextUInt32(), a, b);
}
float CRandomGenerator::GetFloat(float a, float b)
{
    return ScaleToFloat(NextUInt32(), a, b);
}
double CRandomGenerator::GetDouble(double a, double b)
{
    return ScaleToDouble(NextUInt32(), a, b);
}

int CRandomGenerator::ScaleToInt(std::uint32_t r, int a, int b)
{
    // The remainder by b - a would divide by zero for b == a, and for b < a
    // the wrapped width would scatter results outside both bounds.
    if (b <= a)
        return a;
    const std::uint32_t width = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a);
    return static_cast<int>(static_cast<std::uint32_t>(a) + r % width);
}

float CRandomGenerator::ScaleToFloat(std::uint32_t r, float a, float b)
{
    return ((static_cast<float>(r) * 0x1p-32f) * (b - a)) + a;
}

double CRandomGenerator::ScaleToDouble(std::uint32_t r, double a, double b)
{
    return ((static_cast<double>(r) * (1.0 / 4294967295.0)) * (b - a)) + a;
}

} // namespace Morvo::Math
