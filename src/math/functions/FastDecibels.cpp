#include "math/functions/FastDecibels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Morvo::Math
{

const double kFastDecibelScale = std::log(10.0) * 1048576.0 / (20.0 * std::log(2.0));

namespace
{
// Upper words from 0x7FF00000 on are infinities and NaNs, negative ones
// negative doubles.
constexpr double kLargestFiniteHigh = 0x7FEFFFFF;
} // namespace

double FastFromdB(double dB)
{
    const double high = dB * kFastDecibelScale + 1072632447.0;
    // The negated test also catches NaN.
    if (!(high > 0.0))
        return 0.0;
    if (high > kLargestFiniteHigh)
        return std::numeric_limits<double>::max();
    const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32;
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

} // namespace Morvo::Math
