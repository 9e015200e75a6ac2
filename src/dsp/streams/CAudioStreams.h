#pragma once

#include "core/containers/IVector.h"
#include "dsp/streams/CAudioStream.h"

namespace Morvo::Audio::DSP
{

// The streams of one direction, kept in one array of CAudioStream, either
// owned or a view over a caller's array. Indexes are not checked.
class CAudioStreams : public virtual Containers::IVector<IAudioStream>
{
public:
    // `count` default streams, owned.
    explicit CAudioStreams(int count = 0);
    // A view over `streams` (count 0 when null); with `owns` the array
    // (new[]) is deleted with the vector.
    CAudioStreams(int count, CAudioStream* streams, bool owns);
    // `count` owned streams pointing at the caller's buffers, without frames
    // until SetBuffers sizes them.
    CAudioStreams(float* const* buffers, int count);
    CAudioStreams(const CAudioStreams&) = delete;
    CAudioStreams& operator=(const CAudioStreams&) = delete;
    ~CAudioStreams() override;

    int GetCount() const override { return m_count; }
    const IAudioStream& Get(int index) const override { return m_streams[index]; }
    IAudioStream& Get(int index) override { return m_streams[index]; }
    CAudioStream& GetStream(int index) { return m_streams[index]; }

    // Stream i views buffers[i] with `frames` frames, stride 1, not owned;
    // offsets are kept.
    void SetBuffers(float* const* buffers, int frames);

private:
    CAudioStream* m_streams = nullptr;
    bool m_owns = true;
    int m_count = 0;
};

// A heap vector of `count` streams that each own `frames` zeroed floats.
CAudioStreams* CreateAudioStreams(int count, int frames);

} // namespace Morvo::Audio::DSP
