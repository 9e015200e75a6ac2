#pragma once

namespace Morvo::Core
{

// Growth of the framework string's character vector: half the capacity more on
// growth, capacities kept at multiples of 4, shrinking only below two thirds.
// Near the 32-bit limit the growth is cut back to what fits; a count that
// cannot be held throws std::bad_alloc, never wraps.
class CExpGrowthStrategy
{
public:
    static int ComputeCapacity(int capacity, int count);
};

// Growth by a fixed step (1 everywhere in the system): exact growth, and a
// vector shrinks only when the count drops at least a step below the capacity.
// A step past the 32-bit limit is cut back to it.
class CStepGrowthStrategy
{
public:
    explicit CStepGrowthStrategy(int step = 1) : m_step(step) {}

    int ComputeCapacity(int capacity, int count) const;

    int GetStep() const { return m_step; }
    void SetStep(int step) { m_step = step; }

private:
    int m_step;
};

} // namespace Morvo::Core
