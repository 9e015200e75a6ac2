#pragma once

#include "dsp/streams/IAudioStream.h"

namespace Morvo::Audio::DSP
{

// A constant stream: every frame is one float (0 unless written), stride 0.
// Writers all land on that float; it is silent while the float is 0.
class CEmptyStream : public virtual IAudioStream
{
public:
    explicit CEmptyStream(int frames = 0) : m_frames(frames) {}

    float* GetData() override { return &m_value; }
    const float* GetConstData() const override { return &m_value; }
    int GetSize() const override { return m_frames; }
    int GetStride() const override { return 0; }
    bool IsSilent() const override { return m_value == 0.0f; }
    void SetSilent(bool silent) override
    {
        if (silent)
            m_value = 0.0f;
    }

    void SetFramesCount(int frames) { m_frames = frames; }

private:
    float m_value = 0.0f;
    int m_frames;
};

} // namespace Morvo::Audio::DSP
