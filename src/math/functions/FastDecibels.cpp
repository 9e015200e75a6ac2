#include "math/functions/FastDecibels.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Morvo::Math
{

const double kFastDecibelScale = std::log(10.0) * 1048576.0 / (20.0 * std::log(2.0));

double FastFromdB(double dB)
{
    double high = dB * kFastDecibelScale + 1072632447.0;
    // The conversion to a 32-bit integer is undefined outside its range.
    if (!(high > INT32_MIN))
        high = INT32_MIN;
    else if (high > INT32_MAX)
        high = INT32_MAX;
    const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(high))) << 32;
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

} // namespace Morvo::Math
