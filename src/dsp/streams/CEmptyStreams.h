#pragma once

#include "core/containers/IVector.h"
#include "dsp/streams/CEmptyStream.h"

namespace Morvo::Audio::DSP
{

// n channels of silence: every index gives the same embedded stream. What a
// filter reads when its input is known to be silent.
class CEmptyStreams : public virtual Containers::IVector<IAudioStream>
{
public:
    CEmptyStreams(int count, int frames) : m_count(count > 0 ? count : 0), m_stream(frames) {}

    int GetCount() const override { return m_count; }
    const IAudioStream& Get(int) const override { return m_stream; }
    IAudioStream& Get(int) override { return m_stream; }

    void SetFramesCount(int frames) { m_stream.SetFramesCount(frames); }

private:
    int m_count;
    CEmptyStream m_stream;
};

} // namespace Morvo::Audio::DSP
