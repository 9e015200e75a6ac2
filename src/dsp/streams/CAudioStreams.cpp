/*
 * Sets up arrays of streams and points them at sample memory: the constructors fix the count for
 * good, and SetBuffers can then aim the same streams at new buffers without allocating.
 */
#include "dsp/streams/CAudioStreams.h"

#include <cstddef>

namespace Morvo::Audio::DSP
{

CAudioStreams::CAudioStreams(int count)
    : m_streams(count > 0 ? new CAudioStream[static_cast<std::size_t>(count)] : nullptr), m_count(count > 0 ? count : 0)
{
}

CAudioStreams::CAudioStreams(int count, CAudioStream* streams, bool owns)
    : m_streams(streams), m_owns(owns), m_count(streams && count > 0 ? count : 0)
{
}

CAudioStreams::CAudioStreams(float* const* buffers, int count) : CAudioStreams(count)
{
    for (int i = 0; i < m_count; ++i)
        m_streams[i].Set(buffers ? buffers[i] : nullptr, 0);
}

CAudioStreams::~CAudioStreams()
{
    if (m_owns)
        delete[] m_streams;
}

void CAudioStreams::SetBuffers(float* const* buffers, int frames)
{
    for (int i = 0; i < m_count; ++i)
        m_streams[i].Set(buffers[i], frames, m_streams[i].offset, 1, false);
}

CAudioStreams* CreateAudioStreams(int count, int frames)
{
    auto* streams = new CAudioStreams(count);
    // Clamped so that Set never receives a negative size: with -5, each stream gets a null buffer
    // and 0 frames.
    if (frames < 0)
        frames = 0;
    // For 2 and 512 this makes two separate 512-float buffers; the trailing () is what zeroes
    // them.
    for (int i = 0; i < streams->GetCount(); ++i)
        streams->GetStream(i).Set(frames > 0 ? new float[static_cast<std::size_t>(frames)]() : nullptr, frames, 0, 1,
                                  true);
    return streams;
}

} // namespace Morvo::Audio::DSP
