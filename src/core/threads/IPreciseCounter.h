#pragma once

#include <cstdint>

namespace Morvo::System
{

// A monotonic high-resolution counter: the time base of stopwatches, and the
// seam through which tests set the time.
class IPreciseCounter
{
public:
    // The count now; never decreases.
    virtual int64_t Read() const = 0;
    // Counts per second, above zero.
    virtual int64_t GetFrequency() const = 0;
    virtual ~IPreciseCounter() = default;
};

} // namespace Morvo::System
