#pragma once

#include "dsp/filters/CGain.h"
#include "dsp/filters/CPeakMeter.h"

namespace PluginsFilters::VandrelBlockSettings
{

// Every gain of the effect: -40..40 dB, one decimal with sign.
inline Morvo::Audio::DSP::Filters::CGain::CSettings Gain(int channels)
{
    Morvo::Audio::DSP::Filters::CGain::CSettings settings;
    settings.channelsCount = channels;
    settings.minGain = -40.0;
    settings.maxGain = 40.0;
    settings.valueFormat = "%+.1f";
    return settings;
}

// Every meter of the effect: -60..0 dB, maximum up to +10 dB, editor only.
inline Morvo::Audio::DSP::Filters::CPeakMeter::CSettings Meter(int channels)
{
    Morvo::Audio::DSP::Filters::CPeakMeter::CSettings settings;
    settings.channelsCount = channels;
    settings.floor = -60.0;
    settings.ceiling = 0.0;
    settings.maxCeiling = 10.0;
    settings.privateOutputs = true;
    return settings;
}

} // namespace PluginsFilters::VandrelBlockSettings
