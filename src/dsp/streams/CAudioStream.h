#pragma once

#include "dsp/streams/IAudioStream.h"

namespace Morvo::Audio::DSP
{

// A view over a float buffer, owning it only when told to. Setting it silent
// zeroes its frames at once; leaving silence leaves the samples alone.
struct CAudioStream : public virtual IAudioStream
{
    CAudioStream() = default;
    // `size` floats spanned from `offset` (frames x stride, or frames for a
    // stride of 0); with `owns` the buffer (new[]) is deleted with the stream.
    CAudioStream(float* buffer, int size, int offset = 0, int stride = 1, bool owns = false);
    // Copies every field; an owning source's samples are copied into a
    // buffer of the copy's own.
    CAudioStream(const CAudioStream& other);
    CAudioStream& operator=(const CAudioStream&) = delete;
    ~CAudioStream() override;

    float* GetData() override
    {
        silent = false;
        return buffer ? buffer + offset : nullptr;
    }
    const float* GetConstData() const override { return buffer ? buffer + offset : nullptr; }
    int GetSize() const override { return stride == 0 ? size : size / stride; }
    int GetStride() const override { return stride; }
    bool IsSilent() const override { return silent; }
    void SetSilent(bool silent) override;

    // Points the view at another buffer (the old one is deleted when owned).
    // Inline: a host adapter points its streams at the host's buffers every
    // block.
    void Set(float* buffer_, int size_, int offset_ = 0, int stride_ = 1, bool owns = false)
    {
        if (ownsBuffer && buffer != buffer_)
            delete[] buffer;
        buffer = buffer_;
        size = size_;
        offset = offset_;
        stride = stride_;
        ownsBuffer = owns;
    }

    float* buffer = nullptr;
    int offset = 0;
    int size = 0;
    int stride = 1;
    bool ownsBuffer = false;
    bool silent = false;
};

// A heap stream owning a new buffer of `frames` zeroed floats.
CAudioStream* CreateAudioStream(int frames);

} // namespace Morvo::Audio::DSP
