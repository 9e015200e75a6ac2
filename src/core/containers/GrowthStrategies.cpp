#include "core/containers/GrowthStrategies.h"

#include <algorithm>

namespace Morvo::Core
{

int CExpGrowthStrategy::ComputeCapacity(int capacity, int count)
{
    int wanted;
    if (count > capacity)
        wanted = std::max(capacity * 3 / 2, count);
    else if (count >= 2 * capacity / 3)
        return capacity;
    else
        wanted = count;

    if (wanted == 0)
        return 0;
    return ((wanted - 1) / 4) * 4 + 4;
}

int CStepGrowthStrategy::ComputeCapacity(int capacity, int count) const
{
    if (count > capacity)
        return count >= capacity + m_step ? count : capacity + m_step;
    return count < capacity - m_step ? count : capacity;
}

} // namespace Morvo::Core
