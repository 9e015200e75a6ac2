#pragma once

#include "dsp/filters/TChannelStates.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/properties/CParamsValues.h"

#include <cstdint>
#include <vector>

namespace Morvo::Audio::DSP::Filters
{

class CPeakMeterGroup;

// An envelope state that also remembers the highest value reached.
struct CPeakState : CEnvelopeState
{
    double maximum = 0.0;
};

// Meters N input channels: per channel the peak level with attack, hold and
// release, a peak-hold indicator with its own hold time and fall speed, the
// highest level and whether the signal ever went above 1.0, published as
// four outputs ("Peak", "Peak Hold", "Peak Max" in dB and "Clipped"). It has
// no audio outputs. Parameter changes take effect for whole blocks; clip and
// maximum memories are cleared only by a change of their reset parameters.
// A meter that joined a CPeakMeterGroup leaves its blocks to the group.
class CPeakMeter : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        int channelsCount = 1;
        double floor = -60.0;
        double ceiling = 0.0;
        double maxCeiling = 10.0;
        // Published as private outputs (editor only) instead of outputs.
        bool privateOutputs = true;
    };

    CPeakMeter();
    explicit CPeakMeter(const CSettings& settings);
    // The copy belongs to no group; it catches up with blocks the source
    // has left to its group.
    CPeakMeter(const CPeakMeter& other);

    IFilter* Clone() const override { return new CPeakMeter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // Never more than ten seconds of samples.
    int GetTailLength() const override;
    // A block the group takes as a pair goes there straight; others take
    // the base's path.
    void Process(const CProcessBlock& block) override;
    void UpdateOutputs() override;
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;

    // Without the blocks a group has not run yet.
    const TChannelStates<CPeakState>& GetPeakStates() const { return m_peak; }
    const TChannelStates<CEnvelopeState>& GetHoldStates() const { return m_hold; }

protected:
    // A NaN value leaves the meter as it was.
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    // Levels and hold counters to 0; clip flags and maxima stay.
    void OnReset() override;
    void OnInitialize(const CProcessSettings& settings) override;
    void DoProcess(const CProcessBlock& block) override;
    // Nothing to prepare: Process may leave it out.
    void PreProcess(Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>& outputs,
                    int samplesCount, const IConstFilterPropertiesVariations* variations) final;

private:
    friend class CPeakMeterGroup;

    struct ChannelJob
    {
        CPeakState* peak = nullptr;
        CEnvelopeState* hold = nullptr;
        const float* data = nullptr;
        int stride = 0;
        int frames = 0;
    };
    void Step(CPeakState& peak, CEnvelopeState& hold, double m) const;
    // `count` (1 or 2) channels; the two run side by side.
    void ProcessChannels(const ChannelJob* jobs, int count);
    // Hands the block's channels to the group; false when it cannot take
    // them.
    bool Defer(const CProcessBlock& block, int channels, double threshold);
    // Defer's common case, asked first; false where it does not apply.
    bool StorePair(const CProcessBlock& block);
    // Lets the group meter what it holds of this meter.
    void CatchUp();
    // Level(v, floor) for output `slot`, from the last one where v is the
    // same.
    double LevelAt(int slot, double v);

    CProcessInfo m_processInfo;
    TChannelStates<CPeakState> m_peak;
    TChannelStates<CEnvelopeState> m_hold;
    bool m_clipReset = false;
    bool m_maxReset = false;
    double m_floor;
    double m_ceiling;
    double m_maxCeiling;
    // A silent block leaves channels whose levels are not above this alone;
    // it follows from the floor, fixed for the meter's life.
    double m_silenceThreshold;
    CParamsValues m_outputValues;
    // Per channel the last level, indicator and maximum turned into dB and
    // their dB values: a value met again is not taken through the
    // logarithm again. Maxima and held indicators mostly are.
    static constexpr int kLevelsPerChannel = 3;
    std::vector<double> m_dBInputs;
    std::vector<double> m_dBValues;
    CPeakMeterGroup* m_group = nullptr;
    int m_firstLane = 0;
    // In a group, with two channels on two lanes that pair and at least two
    // inputs: blocks may take StorePair. Set where any of them changes.
    bool m_pairLanes = false;
    void UpdatePairLanes();
    // Blocks wait in the group.
    bool m_pending = false;
    // The group's block this meter stored last: one of the waiting blocks is
    // this block's while it is the group's m_block.
    uint64_t m_storedBlock = 0;
};

} // namespace Morvo::Audio::DSP::Filters
