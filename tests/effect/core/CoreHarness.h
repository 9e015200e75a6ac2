#pragma once

#include "../../dsp/filters/BlockHarness.h"
#include "effect/core/CVandrelCore.h"

#include <random>

namespace EffectTests
{

using CoreParam = PluginsFilters::CVandrelCore;

// A core of `channels` main channels at `sampleRate` with its block host:
// the harness carries 2 × channels streams each way (main, then side chain).
struct CoreFixture
{
    explicit CoreFixture(int channels = 2, double sampleRate = 44100.0, int frames = 512)
        : core(channels), harness(core, 2 * channels, sampleRate, frames), channels(channels)
    {
    }

    // Main channels random in -0.9..0.9, side chain silent.
    void FillNoise(unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> value(-0.9f, 0.9f);
        harness.Fill([&](int c, int) { return c < channels ? value(random) : 0.0f; });
    }

    float In(int channel, int frame) const { return harness.inputs->Get(channel).GetConstData()[frame]; }

    PluginsFilters::CVandrelCore core;
    DspTests::CBlockHarness harness;
    int channels;
};

} // namespace EffectTests
