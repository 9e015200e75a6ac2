/*
 * Keeps recent input of each channel in a ring and plays it back late, so that bypassed sound
 * stays aligned with processed sound. Push only records, ProcessBypass records and plays in the
 * same step, and Drain plays what is left while recording zeros. Configure has to come before any
 * delay is set, because until then the maximum is 0 and requests are held to it. Push and
 * ProcessBypass reset m_drained when they take inputs, and Drain counts it up to tell when the
 * tail has ended.
 */
#include "dsp/processing/CMultiChannelDelayLine.h"

#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "dsp/streams/IAudioStream.h"

#include <algorithm>
#include <cstddef>

namespace Morvo::Audio::DSP
{

namespace
{
int StreamsCount(const Containers::IConstVector<IAudioStream>* streams)
{
    return streams ? streams->GetCount() : 0;
}

// Reads frames of a stream, as zeros where it has none (silent, without
// storage or past its frames), never past its storage.
class CDelayInput
{
public:
    // With a stride of 0 every index lands on element 0, so that one value serves for all frames
    // and the stream's size sets no limit.
    explicit CDelayInput(const IAudioStream& stream)
        : m_data(stream.IsSilent() ? nullptr : stream.GetConstData()), m_stride(stream.GetStride()),
          m_frames(m_stride == 0 ? INT32_MAX : std::max(stream.GetSize(), 0))
    {
    }

    float operator[](int frame) const
    {
        if (!m_data || frame >= m_frames)
            return 0.0f;
        return m_data[static_cast<std::ptrdiff_t>(frame) * m_stride];
    }

private:
    const float* m_data;
    int m_stride;
    int m_frames;
};

// Writes frames of a stream; frames past its storage are dropped.
class CDelayOutput
{
public:
    explicit CDelayOutput(IAudioStream& stream)
        : m_data(stream.GetConstData() ? stream.GetData() : nullptr), m_stride(stream.GetStride()),
          m_frames(m_stride == 0 ? INT32_MAX : std::max(stream.GetSize(), 0))
    {
    }

    void Set(int frame, float value)
    {
        if (m_data && frame < m_frames)
            m_data[static_cast<std::ptrdiff_t>(frame) * m_stride] = value;
    }

private:
    float* m_data;
    int m_stride;
    int m_frames;
};

// The sample written `delay` steps earlier (delay >= 1), then x in its place.
float RingStep(Core::TCircularBuffer<float>& ring, int delay, float x)
{
    // Reading before writing lets a ring of exactly `delay` samples suffice: with delay 3, Read(2)
    // fetches the oldest of three samples just before the write may replace it.
    const float y = ring.Read(static_cast<uint32_t>(delay - 1));
    ring.Write(x);
    return y;
}

// A silent input still stores one zero per frame, so the ring advances with time and older samples
// keep their right age.
void Feed(Core::TCircularBuffer<float>& ring, const IAudioStream& input, int frames)
{
    const CDelayInput in(input);
    for (int i = 0; i < frames; ++i)
        ring.Write(in[i]);
}
} // namespace

CMultiChannelDelayLine::CMultiChannelDelayLine(int channels)
    : m_rings(std::max(channels, 0)), m_delays(std::max(channels, 0))
{
}

int32_t CMultiChannelDelayLine::HoldDelay(int delay)
{
    return std::clamp<int32_t>(delay, 0, kMaxDelay);
}

void CMultiChannelDelayLine::ResizeRing(Core::TCircularBuffer<float>& ring, int count)
{
    const int before = ring.GetCount();
    ring.SetCount(count);
    if (ring.GetCount() == before)
        return;
    std::fill(ring.GetData(), ring.GetData() + ring.GetCount(), 0.0f);
    ring.SetWriteIndex(0);
}

void CMultiChannelDelayLine::Configure(int maxDelay, int channels)
{
    if (channels >= 0)
    {
        // The old count marks where new channels begin; they start at delay 0 while the earlier
        // ones keep theirs.
        const int before = m_rings.GetCount();
        m_rings.SetCount(channels);
        m_delays.SetCount(channels);
        for (int c = before; c < channels; ++c)
            m_delays[c] = 0;
    }
    m_maxDelay = HoldDelay(maxDelay);
    for (int c = 0; c < m_rings.GetCount(); ++c)
    {
        // Rings are only grown here: going from a maximum of 512 to 256 leaves them at their size
        // and just lowers the delays.
        if (m_rings[c].GetCount() < m_maxDelay)
            ResizeRing(m_rings[c], m_maxDelay);
        m_delays[c] = std::min(m_delays[c], m_maxDelay);
    }
    // Rings that were already large enough skipped ResizeRing and still hold old audio.
    Clear();
}

void CMultiChannelDelayLine::SetDelay(int delay)
{
    // With a configured maximum of 512, a request of 600 becomes 512 and -5 becomes 0. The rings
    // are left alone, so the new delay reads from history already recorded.
    const int32_t held = HoldToRings(delay);
    for (int c = 0; c < m_delays.GetCount(); ++c)
        m_delays[c] = held;
}

void CMultiChannelDelayLine::SetChannelDelay(int channel, int delay)
{
    if (channel < 0 || channel >= m_delays.GetCount())
        return;
    m_delays[channel] = HoldToRings(delay);
}

void CMultiChannelDelayLine::Push(const CProcessBlock& block)
{
    if (!block.inputs)
        return;
    m_drained = 0;
    const int channels =
        std::min({m_rings.GetCount(), StreamsCount(block.inputs), StreamsCount(block.outputs)});
    for (int c = 0; c < channels; ++c)
        Feed(m_rings[c], block.inputs->Get(c), block.samplesCount);
}

void CMultiChannelDelayLine::ProcessBypass(const CProcessBlock& block)
{
    if (!block.inputs)
    {
        Drain(block);
        return;
    }
    if (!block.outputs)
        return;
    m_drained = 0;
    const int frames = block.samplesCount;
    const int outputs = std::min(m_rings.GetCount(), StreamsCount(block.outputs));
    const int channels = std::min(outputs, StreamsCount(block.inputs));
    for (int c = 0; c < channels; ++c)
    {
        const IAudioStream& input = block.inputs->Get(c);
        IAudioStream& output = block.outputs->Get(c);
        const int delay = m_delays[c];
        if (delay <= 0)
        {
            // Fed even at delay 0, so that a later, longer delay finds recent samples in the ring.
            Feed(m_rings[c], input, frames);
            CopyAudioStream(input, output, frames);
            continue;
        }
        const CDelayInput in(input);
        CDelayOutput out(output);
        for (int i = 0; i < frames; ++i)
            out.Set(i, RingStep(m_rings[c], delay, in[i]));
    }
    for (int c = channels; c < outputs; ++c)
        block.outputs->Get(c).SetSilent(true);
}

bool CMultiChannelDelayLine::Drain(const CProcessBlock& block)
{
    if (!block.outputs)
        return false;
    const int frames = block.samplesCount;
    const int channels = std::min(m_rings.GetCount(), StreamsCount(block.outputs));
    for (int c = 0; c < channels; ++c)
    {
        IAudioStream& output = block.outputs->Get(c);
        const int delay = m_delays[c];
        if (delay <= 0)
        {
            ClearAudioStream(output, frames);
            continue;
        }
        CDelayOutput out(output);
        for (int i = 0; i < frames; ++i)
            out.Set(i, RingStep(m_rings[c], delay, 0.0f));
    }
    bool draining = false;
    // Tested before this block is counted, so the block holding the last of the tail still returns
    // true: with delay 100 and blocks of 64, successive calls see 0, 64 and 128 and return true,
    // true, false.
    for (int c = 0; c < m_delays.GetCount(); ++c)
        draining = draining || m_drained < m_delays[c];
    // Held at the largest delay, which ends the tail, so it cannot overflow.
    if (draining)
        m_drained = static_cast<int32_t>(
            std::min<int64_t>(int64_t{m_drained} + std::max(frames, 0), int64_t{kMaxDelay}));
    return draining;
}

void CMultiChannelDelayLine::Clear()
{
    for (int c = 0; c < m_rings.GetCount(); ++c)
    {
        Core::TCircularBuffer<float>& ring = m_rings[c];
        std::fill(ring.GetData(), ring.GetData() + ring.GetCount(), 0.0f);
        ring.SetWriteIndex(0);
    }
}

} // namespace Morvo::Audio::DSP
