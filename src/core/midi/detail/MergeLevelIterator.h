#pragma once

#include <cstddef>

namespace Morvo::Audio::MIDI::detail
{

// Half-open index range [start, end).
struct SortRange
{
    std::size_t start = 0;
    std::size_t end = 0;

    SortRange() = default;
    SortRange(std::size_t start, std::size_t end) : start(start), end(end) {}
    std::size_t Length() const { return end - start; }
};

// Cuts 0 .. count into the ranges of one level of a bottom-up merge sort.
// The level length is kept as a whole part plus a fraction over a power of
// two, so the ranges of a level differ in length by at most one and cover
// everything without rounding loss. The first level's ranges hold
// minLevel to 2 * minLevel - 1 elements; count must be at least minLevel.
class MergeLevelIterator
{
public:
    MergeLevelIterator(std::size_t count, std::size_t minLevel)
        : m_count(count), m_powerOfTwo(FloorPowerOfTwo(count)), m_denominator(m_powerOfTwo / minLevel),
          m_decimalStep(count / m_denominator), m_numeratorStep(count % m_denominator)
    {
    }

    // Starts a new pass over the current level.
    void Begin()
    {
        m_decimal = 0;
        m_numerator = 0;
    }

    SortRange NextRange()
    {
        const std::size_t start = m_decimal;
        m_decimal += m_decimalStep;
        m_numerator += m_numeratorStep;
        if (m_numerator >= m_denominator)
        {
            m_numerator -= m_denominator;
            ++m_decimal;
        }
        return {start, m_decimal};
    }

    bool Finished() const { return m_decimal >= m_count; }

    // Doubles the level length; false once one range would cover everything.
    bool NextLevel()
    {
        m_decimalStep += m_decimalStep;
        m_numeratorStep += m_numeratorStep;
        if (m_numeratorStep >= m_denominator)
        {
            m_numeratorStep -= m_denominator;
            ++m_decimalStep;
        }
        return m_decimalStep < m_count;
    }

    // Length of the current level's shorter ranges.
    std::size_t Length() const { return m_decimalStep; }

private:
    static std::size_t FloorPowerOfTwo(std::size_t value)
    {
        std::size_t power = 1;
        while (power <= value / 2)
            power *= 2;
        return power;
    }

    std::size_t m_count;
    std::size_t m_powerOfTwo;
    std::size_t m_decimal = 0;
    std::size_t m_numerator = 0;
    std::size_t m_denominator;
    std::size_t m_decimalStep;
    std::size_t m_numeratorStep;
};

} // namespace Morvo::Audio::MIDI::detail
