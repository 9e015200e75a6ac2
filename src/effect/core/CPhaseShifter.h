#pragma once

#include "dsp/algorithm/ButterworthFilterProc.h"

namespace PluginsFilters
{

// A Butterworth cascade turned into a chain of all-pass sections centred on
// one frequency: the second-order sections keep the Q values of a
// Butterworth filter of order K, the first-order stage is the first-order
// all-pass, and a fractional K glides sample by sample by blending the last
// section with its input. Every array is sized for MaxOrder by the
// constructor and SetChannels; Update and Process never allocate.
class CPhaseShifter : public Morvo::Audio::DSP::Algorithm::ButterworthFilterProc<double>
{
    using Base = Morvo::Audio::DSP::Algorithm::ButterworthFilterProc<double>;

public:
    static constexpr int MaxOrder = 100;

    // No channels; order 0 passes the input.
    CPhaseShifter();
    // The copy keeps room for MaxOrder, so that it may rise without
    // allocating.
    CPhaseShifter(const CPhaseShifter& other);
    CPhaseShifter& operator=(const CPhaseShifter&) = delete;

    // Memories for that many channels (negative counts as 0), sized for
    // MaxOrder and cleared; the current order and angle stay. Allocates.
    void SetChannels(int channels);
    int GetChannelCount() const { return channels.GetCount(); }

    // Order 0..MaxOrder (NaN as 0), angle in radians per sample, limited to
    // 0..0.999 pi: past pi the sections turn unstable and at pi the
    // first-order one divides 0 by 0.
    void Update(double order, double omega);

    // Order 0: Process returns its input unchanged. Without sections the
    // last section's weight (1 at order 0) weighs nothing.
    bool PassesInput() const { return sections.GetCount() == 0 && firstOrderWeight == 0; }

    double Process(double x, int channel)
    {
        ProcessSample(channels[channel], x);
        return x;
    }

private:
    void ComputeAllPass(double w);
    void ReserveRoom();

    double m_order = 0.0;
    double m_omega = 0.0;
};

} // namespace PluginsFilters
