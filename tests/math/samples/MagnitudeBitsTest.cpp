#include "math/samples/MagnitudeBits.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using Morvo::Math::LargestMagnitudeBits;
using Morvo::Math::MagnitudeBits;

// The largest sample may sit in any lane, in the tail past the last whole
// vector, or in any buffer; NaN outranks infinity outranks the rest.
TEST(MagnitudeBitsTest, TheLargestMagnitudeIsFoundWhereverItSits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        int frames, buffer, frame;
        float value;
    };
    for (const SCase c : {SCase{64, 0, 0, -0.75f}, SCase{64, 1, 63, 0.75f}, SCase{37, 1, 36, -2.0f},
                          SCase{37, 0, 17, 3.0f}, SCase{5, 1, 4, 1e-10f}, SCase{1, 0, 0, -1e-30f},
                          SCase{100, 1, 99, -inf}, SCase{100, 0, 50, -nan}, SCase{33, 1, 32, 1001.0f}}) {
        std::vector<std::vector<float>> channels(2, std::vector<float>(size_t(c.frames), -1e-37f));
        channels[size_t(c.buffer)][size_t(c.frame)] = c.value;
        // Beyond n: never read.
        channels[0].push_back(nan);
        const float* buffers[] = {channels[0].data(), channels[1].data()};
        EXPECT_EQ(LargestMagnitudeBits(buffers, 2, c.frames), MagnitudeBits(c.value))
            << c.frames << " frames, buffer " << c.buffer << " frame " << c.frame;
        // The version for processors without the wide instructions.
        EXPECT_EQ(Morvo::Math::detail::LargestBits(buffers, 2, c.frames), MagnitudeBits(c.value)) << c.frames;
    }
    const float* none[] = {nullptr};
    EXPECT_EQ(LargestMagnitudeBits(none, 0, 64), 0u);
    EXPECT_LT(MagnitudeBits(std::numeric_limits<float>::max()), MagnitudeBits(inf));
    EXPECT_LT(MagnitudeBits(-inf), MagnitudeBits(nan));
}
