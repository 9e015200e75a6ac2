#pragma once

#include "effect/resampling/COversampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace EffectTests
{

// x through `level` stages of the oversampler and back, with nothing in
// between: the path the distortion curve sits in.
inline double OversampleIdentity(PluginsFilters::COversampler& oversampler, double x, int channel, int level)
{
    if (level == 0)
        return x;
    PluginsFilters::COversampler::Stage& stage = oversampler.GetStage(level - 1);
    double u1 = 0.0;
    double u2 = 0.0;
    stage.up.Upsample(x, channel, u1, u2);
    u1 = OversampleIdentity(oversampler, u1, channel, level - 1);
    u2 = OversampleIdentity(oversampler, u2, channel, level - 1);
    return stage.down.Downsample(u1, u2, channel);
}

inline double Sine(int n, double cyclesPerSample)
{
    return std::sin(2.0 * std::numbers::pi * cyclesPerSample * n);
}

// The sine of that frequency closest to y[from..] (least squares, any
// phase): its amplitude and the largest deviation of y from it.
struct SineFit
{
    double amplitude;
    double maxResidual;
};

inline SineFit FitSine(const std::vector<double>& y, int from, double cyclesPerSample)
{
    const double w = 2.0 * std::numbers::pi * cyclesPerSample;
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (int n = from; n < static_cast<int>(y.size()); ++n)
    {
        const double s = std::sin(w * n);
        const double c = std::cos(w * n);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y[static_cast<std::size_t>(n)] * s;
        yc += y[static_cast<std::size_t>(n)] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    double maxResidual = 0;
    for (int n = from; n < static_cast<int>(y.size()); ++n)
        maxResidual = std::max(maxResidual,
                               std::fabs(y[static_cast<std::size_t>(n)] - a * std::sin(w * n) - b * std::cos(w * n)));
    return {std::hypot(a, b), maxResidual};
}

} // namespace EffectTests
