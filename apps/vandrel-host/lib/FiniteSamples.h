#pragma once

#include <cmath>

namespace VandrelHost
{

// Copies a block of input for the effect with every NaN or infinity made 0:
// one of them would stay in the effect's filters for good.
inline void CopyFiniteSamples(const float* in, float* out, int frames)
{
    for (int i = 0; i < frames; ++i)
        out[i] = std::isfinite(in[i]) ? in[i] : 0.0f;
}

} // namespace VandrelHost
