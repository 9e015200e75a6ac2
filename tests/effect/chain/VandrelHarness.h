#pragma once

#include "../../dsp/filters/BlockHarness.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "effect/chain/CVandrel.h"

#include <cmath>
#include <cstring>

namespace EffectTests
{

// Index of the input parameter called `name`, -1 when there is none.
inline int ParamIndex(const Morvo::Audio::DSP::IFilter& filter, const char* name)
{
    const auto& params = filter.GetParamsInfo();
    for (int i = 0; i < params.GetCount(); ++i)
        if (std::strcmp(params.Get(i).GetName(), name) == 0)
            return i;
    return -1;
}

// An effect of `channels` channels with its block host (main channels, then
// the side chain), fed a steady 220 Hz tone on the main channels.
struct VandrelFixture
{
    explicit VandrelFixture(int channels = 2, double sampleRate = 44100.0)
        : effect(PluginsFilters::CVandrel::CSettings{channels}), harness(effect, 2 * channels, sampleRate),
          channels(channels)
    {
        // As many variation vectors as the harness hands over, so that no
        // block has to grow the chain's scratch lists.
        Morvo::Audio::DSP::CProcessSettings settings;
        settings.maxBlockSize = harness.frames;
        settings.variationsCapacity = 3;
        effect.Initialize(sampleRate, settings);
    }

    void Set(const char* name, double value) { harness.Set(ParamIndex(effect, name), value); }

    // `blocks` blocks of the tone; the side chain stays silent.
    void Run(int blocks = 1)
    {
        for (int b = 0; b < blocks; ++b)
        {
            harness.Fill(
                [&](int c, int f)
                {
                    const double t = static_cast<double>(position + f) / 44100.0;
                    return c < channels ? 0.5 * std::sin(6.283185307179586 * 220.0 * t) : 0.0;
                });
            harness.Run();
            position += harness.frames;
        }
        effect.UpdateOutputs();
    }

    double PrivateOutput(int index) const { return effect.GetPrivateOutputParamsValues().GetValue(index); }

    PluginsFilters::CVandrel effect;
    DspTests::CBlockHarness harness;
    int channels;
    long position = 0;
};

} // namespace EffectTests
