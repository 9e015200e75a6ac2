#pragma once

#include "core/containers/TDynamicVector.h"
#include "dsp/streams/IAudioStream.h"

namespace Morvo::Audio::DSP
{

// A stream owning its samples in a growable vector (stride 1), kept when it
// grows. Changing the silent flag either way zeroes the samples, so a stream
// that leaves silence starts from zeros. Owners resize it outside the audio
// thread.
struct CDynamicAudioStream : public virtual IAudioStream
{
    using Samples = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    CDynamicAudioStream() = default;
    CDynamicAudioStream(const CDynamicAudioStream& other);
    CDynamicAudioStream& operator=(const CDynamicAudioStream& other);

    float* GetData() override;
    const float* GetConstData() const override { return samples.GetData(); }
    int GetSize() const override { return samples.GetCount(); }
    int GetStride() const override { return 1; }
    bool IsSilent() const override { return silent; }
    void SetSilent(bool silent) override;

    Samples samples;
    bool silent = false;
};

} // namespace Morvo::Audio::DSP
