#pragma once

#include "core/containers/Array.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace Morvo::Audio::DSP::Algorithm
{

// One second-order section: y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2, the
// feedback terms added.
template <class T>
struct TSectionCoefficients
{
    T b0 = 0;
    T b1 = 0;
    T b2 = 0;
    T a1 = 0;
    T a2 = 0;
};

// The last two inputs and outputs of one section.
template <class T>
struct TSectionState
{
    T x1 = 0;
    T x2 = 0;
    T y1 = 0;
    T y2 = 0;
};

// Stores zero and values below 2^-1021 (biased exponent 0 or 1) as +0, so
// that a decaying filter never runs on denormals.
inline double FlushTiny(double y)
{
    return ((std::bit_cast<uint64_t>(y) >> 52) & 0x7FF) <= 1 ? 0.0 : y;
}

// The coefficients of a cascade of second-order sections with an optional
// first-order stage, y = b0 x + b1 x1 + a1 y1, and the cross-fade weights of
// a fractional order. Free of block concerns: the owner fills the fields.
template <class T>
class BiquadFiltersCascadeProc
{
    static_assert(std::is_floating_point_v<T>);

public:
    static constexpr double kPi = 3.141592653589793;

    // maxOrder / 2 zeroed section sets; the odd stage follows maxOrder.
    explicit BiquadFiltersCascadeProc(int maxOrder)
        : sections(maxOrder > 0 ? maxOrder / 2 : 0), oddStage((maxOrder & 1) != 0),
          poleAngleStep(kPi / maxOrder)
    {
    }
    BiquadFiltersCascadeProc(const BiquadFiltersCascadeProc&) = default;
    virtual ~BiquadFiltersCascadeProc() = default;

    // The active sections: their count is the number of sections run.
    Core::Array<TSectionCoefficients<T>> sections;
    T firstOrderB0 = 0;
    T firstOrderB1 = 0;
    T firstOrderA1 = 0;
    // The ceiling of the order is odd.
    bool oddStage;
    // 0: every section runs in full; else the last one is faded in by it.
    T lastSectionWeight = 0;
    // 0: the first-order stage is skipped; else it is faded in by it.
    T firstOrderWeight = 0;
    // Pi divided by the (possibly fractional) order.
    T poleAngleStep;
};

} // namespace Morvo::Audio::DSP::Algorithm
