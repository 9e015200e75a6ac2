/*
 * Builds, copies, silences and frees strided views over float buffers. The ownership flag decides
 * both whether a copy duplicates the samples and whether the destructor frees them, so a buffer
 * has one owner at most among a stream and its copies.
 */
#include "dsp/streams/CAudioStream.h"

#include <algorithm>
#include <cstring>

namespace Morvo::Audio::DSP
{

CAudioStream::CAudioStream(float* buffer_, int size_, int offset_, int stride_, bool owns)
    : buffer(buffer_), offset(offset_), size(size_), stride(stride_), ownsBuffer(owns)
{
}

CAudioStream::CAudioStream(const CAudioStream& other)
    : IAudioStream(),
      offset(other.offset),
      size(other.size),
      stride(other.stride),
      ownsBuffer(other.ownsBuffer),
      silent(other.silent)
{
    if (!other.ownsBuffer)
    {
        buffer = other.buffer;
        return;
    }
    if (!other.buffer)
        return;
    // The copy starts at the buffer's beginning and keeps the offset: offset 2 with 3 frames at
    // stride 2 takes 8 floats. A stride of 0 needs one float past the offset.
    const long long floats =
        static_cast<long long>(other.offset) + (other.stride == 0 ? 1 : static_cast<long long>(other.GetSize()) * other.stride);
    if (floats <= 0)
        return;
    buffer = new float[static_cast<size_t>(floats)];
    std::memcpy(buffer, other.buffer, sizeof(float) * static_cast<size_t>(floats));
}

CAudioStream::~CAudioStream()
{
    if (ownsBuffer)
        delete[] buffer;
}

void CAudioStream::SetSilent(bool silent_)
{
    // Zeroing happens on the change to silent, so repeating the call costs nothing.
    if (silent == silent_)
        return;
    silent = silent_;
    if (!silent || !buffer)
        return;
    float* data = buffer + offset;
    const int frames = GetSize();
    if (frames <= 0)
        return;
    if (stride == 0)
        *data = 0.0f;
    else if (stride == 1)
        std::fill(data, data + frames, 0.0f);
    else
        for (int i = 0; i < frames; ++i)
            data[static_cast<long long>(i) * stride] = 0.0f;
}

CAudioStream* CreateAudioStream(int frames)
{
    if (frames < 0)
        frames = 0;
    // The caller owns the returned stream. The trailing parentheses zero the floats, and 0 frames
    // give a stream without storage.
    return new CAudioStream(frames > 0 ? new float[static_cast<size_t>(frames)]() : nullptr, frames, 0, 1, true);
}

} // namespace Morvo::Audio::DSP
