#pragma once

#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/processing/IFilter.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <cmath>
#include <memory>

namespace DspTests
{

// A block with its host side: a double buffer of properties and streams of
// `frames` frames. Set* writes into the next set and hands the variations
// with the following Run, which commits after the block.
class CBlockHarness
{
public:
    CBlockHarness(Morvo::Audio::DSP::IFilter& filter, int channels, double sampleRate, int frames = 512)
        : filter(filter), inputs(Morvo::Audio::DSP::CreateAudioStreams(channels, frames)),
          outputs(Morvo::Audio::DSP::CreateAudioStreams(channels, frames)), frames(frames)
    {
        filter.Initialize(sampleRate, Morvo::Audio::DSP::CProcessSettings());
        variations.SetupWithDefaults(filter, 3);
        variations.Commit();
        block.inputs = inputs.get();
        block.outputs = outputs.get();
        block.samplesCount = frames;
    }

    void Set(int index, double value)
    {
        variations.GetNextProperties().GetParamsValues().SetValue(index, value);
        variations.GetNextProperties().GetDirtyFlags(Morvo::Audio::DSP::kParamsKind).Get(index).SetDirty();
        variations.ComputeVariations(frames);
        block.propertiesVariations = &variations;
    }

    void Run()
    {
        this->filter.Process(block);
        if (block.propertiesVariations)
            variations.Commit();
        block.propertiesVariations = nullptr;
    }

    // Every input channel filled by fill(channel, frame).
    template <class F>
    void Fill(F fill)
    {
        for (int c = 0; c < inputs->GetCount(); ++c)
            for (int f = 0; f < frames; ++f)
                inputs->Get(c).GetData()[f] = static_cast<float>(fill(c, f));
    }

    float Out(int channel, int frame) const { return outputs->Get(channel).GetConstData()[frame]; }

    // The gain in dB of channel 0 for a steady sine of `frequency`, measured
    // after one second of settling over the next half second.
    double MeasureGaindB(double frequency, double sampleRate)
    {
        const double w = 6.283185307179586 * frequency / sampleRate;
        const long settle = static_cast<long>(sampleRate);
        const long measured = static_cast<long>(sampleRate / 2);
        double re = 0.0, im = 0.0;
        for (long start = 0; start < settle + measured; start += frames)
        {
            Fill([&](int, int f) { return 0.5 * std::sin(w * static_cast<double>(start + f)); });
            Run();
            for (int f = 0; f < frames; ++f)
                if (start + f >= settle && start + f < settle + measured)
                {
                    re += Out(0, f) * std::sin(w * static_cast<double>(start + f));
                    im += Out(0, f) * std::cos(w * static_cast<double>(start + f));
                }
        }
        const double amplitude = 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(measured);
        return 20.0 * std::log10(amplitude / 0.5);
    }

    Morvo::Audio::DSP::IFilter& filter;
    Morvo::Audio::DSP::CFilterPropertiesVariations variations;
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> inputs;
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> outputs;
    Morvo::Audio::DSP::CProcessBlock block;
    int frames;
};

} // namespace DspTests
