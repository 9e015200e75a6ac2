/*
 * Copies a stream together with its silent flag, and ties that flag to the samples' contents.
 */
#include "dsp/streams/CDynamicAudioStream.h"

#include <algorithm>

namespace Morvo::Audio::DSP
{

CDynamicAudioStream::CDynamicAudioStream(const CDynamicAudioStream& other)
    : IAudioStream(), samples(other.samples), silent(other.silent)
{
}

CDynamicAudioStream& CDynamicAudioStream::operator=(const CDynamicAudioStream& other)
{
    samples = other.samples;
    silent = other.silent;
    return *this;
}

float* CDynamicAudioStream::GetData()
{
    silent = false;
    return samples.GetData();
}

void CDynamicAudioStream::SetSilent(bool silent_)
{
    // An unchanged flag skips the fill, so Silence calls GetData first to clear it.
    if (silent == silent_)
        return;
    silent = silent_;
    if (float* data = samples.GetData())
        std::fill(data, data + samples.GetCount(), 0.0f);
}

} // namespace Morvo::Audio::DSP
