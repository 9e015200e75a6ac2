#pragma once

#include "core/containers/Array.h"
#include "core/containers/TCircularBuffer.h"

#include <algorithm>
#include <cstdint>

namespace Morvo::Audio::DSP
{

struct CProcessBlock;

// Passes a block's inputs to its outputs delayed by a latency, one ring per
// channel, so that a hosted processor that cannot bypass itself is bypassed
// without shifting the signal in time. Fed with every processed block while
// the processor runs; read from while it is bypassed. Delays are held to
// 0..kMaxDelay frames whatever a plug-in reports as its latency. Rings are
// sized by Configure, off the audio thread; SetDelay and SetChannelDelay
// never resize them (they run in render), so a delay beyond the configured
// maximum is held to it until the next Configure. Samples are moved bit for
// bit.
class CMultiChannelDelayLine
{
public:
    static constexpr int32_t kMaxDelay = 1 << 20;

    explicit CMultiChannelDelayLine(int channels = 1);

    // A negative channel count keeps the channels. Rings smaller than the
    // maximum delay grow to it; every ring is cleared.
    void Configure(int maxDelay, int channels);
    // Every channel's delay, held to the configured maximum; allocates
    // nothing.
    void SetDelay(int delay);
    // The same for one channel; a channel beyond the count is ignored.
    void SetChannelDelay(int channel, int delay);

    // Feeds the block's inputs (nothing without inputs).
    void Push(const CProcessBlock& block);
    // Writes the outputs from the delayed inputs; a block without inputs
    // drains instead.
    void ProcessBypass(const CProcessBlock& block);
    // The delayed tail for a block without inputs; true while some channel
    // still had delayed samples to give.
    bool Drain(const CProcessBlock& block);
    // Zeroes every ring.
    void Clear();

    int GetChannelsCount() const { return m_rings.GetCount(); }
    int GetDelay(int channel) const { return m_delays[channel]; }
    int GetMaxDelay() const { return m_maxDelay; }
    int GetRingSize(int channel) const { return m_rings[channel].GetCount(); }

private:
    static int32_t HoldDelay(int delay);
    int32_t HoldToRings(int delay) const { return std::min(HoldDelay(delay), m_maxDelay); }
    void ResizeRing(Core::TCircularBuffer<float>& ring, int count);

    Core::Array<Core::TCircularBuffer<float>> m_rings;
    Core::Array<int32_t> m_delays;
    int32_t m_maxDelay = 0;
    // Frames produced by Drain since the last block with inputs.
    int32_t m_drained = 0;
};

} // namespace Morvo::Audio::DSP
