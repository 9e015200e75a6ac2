#pragma once

namespace Morvo::Audio::DSP
{

// One channel of 32-bit float samples: frame i is the float at
// data + i * stride; a stride of 0 makes every frame the same float. A
// stream flagged silent reads as zeros.
class IAudioStream
{
public:
    // For writing: the stream is no longer silent afterwards. Null when the
    // stream has no storage.
    virtual float* GetData() = 0;
    // For reading; the silent flag is unchanged.
    virtual const float* GetConstData() const = 0;
    // Frames.
    virtual int GetSize() const = 0;
    virtual int GetStride() const = 0;
    virtual bool IsSilent() const = 0;
    // What happens to the samples depends on the class.
    virtual void SetSilent(bool silent) = 0;
    // Zeroes every frame, then flags the stream silent. Leaving silence
    // first makes SetSilent(true) the one pass over the samples for every
    // class; a class that knows its samples are zero may skip it.
    virtual void Silence()
    {
        if (GetConstData())
            GetData();
        SetSilent(true);
    }
    virtual ~IAudioStream() = default;
};

} // namespace Morvo::Audio::DSP
