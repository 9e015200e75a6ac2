#pragma once

#include "core/containers/IVector.h"
#include "dsp/streams/IAudioStream.h"

namespace Morvo::Audio::DSP
{

// One stream seen as a vector: every index gives that stream; the count is
// 1, or 0 without a stream. With `owns` the stream is deleted with it.
class CAudioStreamToStreams : public virtual Containers::IVector<IAudioStream>
{
public:
    explicit CAudioStreamToStreams(IAudioStream* stream = nullptr, bool owns = false)
        : m_stream(stream), m_owns(owns)
    {
    }
    CAudioStreamToStreams(const CAudioStreamToStreams&) = delete;
    CAudioStreamToStreams& operator=(const CAudioStreamToStreams&) = delete;
    ~CAudioStreamToStreams() override
    {
        if (m_owns)
            delete m_stream;
    }

    int GetCount() const override { return m_stream ? 1 : 0; }
    const IAudioStream& Get(int) const override { return *m_stream; }
    IAudioStream& Get(int) override { return *m_stream; }

private:
    IAudioStream* m_stream;
    bool m_owns;
};

} // namespace Morvo::Audio::DSP
