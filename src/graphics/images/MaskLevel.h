#pragma once

#include <cstdint>

namespace Morvo::Graphics
{

// One rule for every mouse mask: the mask builders set a bit exactly where
// the catalog's hit test, reading the same level, would answer true.

// The grey level of a colour, (R + 2G + B) / 4.
inline uint8_t GreyLevel(uint32_t r, uint32_t g, uint32_t b)
{
    return uint8_t((r + 2 * g + b) >> 2);
}

// Whether a level 0 to 255 lies above the threshold, a fraction of 255.
inline bool IsAboveLevel(uint8_t level, float threshold)
{
    return float(level) * (1.0f / 255.0f) > threshold;
}

// The threshold of the skin's mouse masks and image hit tests.
inline constexpr float kMaskThreshold = 0.2f;

} // namespace Morvo::Graphics
