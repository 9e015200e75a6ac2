#pragma once

#include "dsp/streams/CDynamicAudioStream.h"

namespace Morvo::Audio::DSP
{

// A dynamic stream for an owner that hands it out only as IAudioStream:
// every write then goes through GetData or SetSilent, so after Silence it
// knows its samples are still zero and a further Silence costs nothing.
// The owner calls Resize instead of touching the samples.
struct CScratchAudioStream : public CDynamicAudioStream
{
    float* GetData() override
    {
        m_zero = false;
        return CDynamicAudioStream::GetData();
    }
    void SetSilent(bool silent_) override
    {
        m_zero = false;
        CDynamicAudioStream::SetSilent(silent_);
    }
    void Silence() override
    {
        if (m_zero)
            return;
        CDynamicAudioStream::Silence();
        m_zero = true;
    }

    void Resize(int frames)
    {
        if (samples.GetCount() == frames)
            return;
        m_zero = false;
        samples.SetCount(frames, false);
    }
    bool IsKnownZero() const { return m_zero; }

private:
    bool m_zero = false;
};

} // namespace Morvo::Audio::DSP
