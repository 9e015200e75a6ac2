#pragma once

#include "core/containers/Array.h"
#include "core/strings/SaturatingToInt.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Morvo::Audio::DSP::Filters
{

// The state of one channel of an attack / hold / release detector.
struct CEnvelopeState
{
    // Samples since the last rise.
    int32_t holdCounter = 0;
    // Linear amplitude.
    double value = 0.0;
    bool clipped = false;
};

// One attack / hold / release detector for all channels: a value that jumps
// toward a higher input with the attack coefficient, stays for the hold
// length, then falls toward the input with the release coefficient. A
// coefficient c = exp(-ln 10 / L) shrinks the distance to the input by a
// factor of ten over L samples; 0 jumps at once. TState derives from
// CEnvelopeState. Processing allocates nothing.
template <class TState>
class TChannelStates
{
public:
    explicit TChannelStates(int channelsCount = 0) : m_states(channelsCount > 0 ? channelsCount : 0) {}

    int GetChannelsCount() const { return m_states.GetCount(); }
    TState& GetState(int channel) { return m_states[channel]; }
    const TState& GetState(int channel) const { return m_states[channel]; }

    double GetAttackCoefficient() const { return m_attackCoefficient; }
    double GetReleaseCoefficient() const { return m_releaseCoefficient; }
    int GetHoldLength() const { return m_holdLength; }
    // Only for tail lengths.
    int GetReleaseLength() const { return m_releaseLength; }

    void SetAttackCoefficient(double coefficient) { m_attackCoefficient = coefficient; }
    void SetReleaseCoefficient(double coefficient) { m_releaseCoefficient = coefficient; }
    void SetHoldLength(int samples) { m_holdLength = samples; }
    void SetReleaseLength(int samples) { m_releaseLength = samples; }

    // A peak-hold indicator: jumps to a new peak, holds for `holdLength`,
    // then falls by `fallRate` decades per sample (never for 0).
    void SetHoldAndFallRate(int holdLength, double fallRate)
    {
        m_holdLength = holdLength;
        m_releaseLength = fallRate == 0.0 ? 0 : CoreUtilities::SaturatingToInt(1.0 / fallRate, 0);
        m_releaseCoefficient = fallRate == 0.0 ? 1.0 : std::exp(-kLn10 * fallRate);
        m_attackCoefficient = 0.0;
    }

    // One sample of magnitude m on one channel.
    void Follow(TState& state, double m) const
    {
        if (m > state.value)
        {
            state.holdCounter = 0;
            state.value = (state.value - m) * m_attackCoefficient + m;
        }
        else if (state.holdCounter < m_holdLength)
        {
            ++state.holdCounter;
        }
        else
        {
            state.value = (state.value - m) * m_releaseCoefficient + m;
        }
    }

    // Hold counters and values to 0; the other fields stay.
    void ResetLevels()
    {
        for (int c = 0; c < m_states.GetCount(); ++c)
        {
            m_states[c].holdCounter = 0;
            m_states[c].value = 0.0;
        }
    }

    static constexpr double kLn10 = 2.302585092994045684;

private:
    double m_releaseCoefficient = 0.0;
    double m_attackCoefficient = 0.0;
    int32_t m_holdLength = 0;
    int32_t m_releaseLength = 0;
    Core::Array<TState> m_states;
};

// Values whose biased exponent is below 2 (magnitude under about 4.5e-308)
// become 0, so that long releases do not end in denormals.
inline double FlushTinyState(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    return ((bits >> 52) & 0x7FF) < 2 ? 0.0 : value;
}

} // namespace Morvo::Audio::DSP::Filters
