#pragma once

#include <cstddef>
#include <vector>

namespace Morvo::Audio::DSP::Filters
{

class CPeakMeter;

// Meters several peak meters side by side. A meter that joined copies its
// input magnitudes here when it processes and is metered at the next Run.
// Each channel's level waits on its own previous sample, so one meter keeps
// the core idle for most of each step; eight channels at once overlap.
// Results are those of metering every block at once: a meter also runs the
// group before anything reads or changes its levels.
class CPeakMeterGroup
{
public:
    // Channels metered in one pass.
    static constexpr int kLanesPerPass = 8;

    CPeakMeterGroup() = default;
    CPeakMeterGroup(const CPeakMeterGroup&) = delete;
    CPeakMeterGroup& operator=(const CPeakMeterGroup&) = delete;

    // The meter's channels take the next lanes; its channel count must not
    // change afterwards. Not while processing.
    void Join(CPeakMeter& meter);
    // Room for blocks of up to `frames` frames (none where the processor
    // has no wide vector registers); runs what is pending first. Allocates:
    // not while processing.
    void Prepare(int frames);
    // Meters every copied block in the order of the samples and forgets
    // them. Allocates nothing.
    void Run();

    int GetCapacity() const { return m_capacity; }

private:
    friend class CPeakMeter;

    struct CLane
    {
        CPeakMeter* meter = nullptr;
        int channel = 0;
        // Copied frames waiting; 0 for none.
        int frames = 0;
    };

    // Copies |data| of `frames` frames into `lane`; frames <= capacity.
    void Store(int lane, const float* data, std::ptrdiff_t stride, int frames);
    // Two channels of unit stride and equal length into `lane` (even) and
    // the lane after it.
    void StorePair(int lane, const float* first, const float* second, int frames);
    double Magnitude(int lane, int frame) const
    {
        return static_cast<double>(m_magnitudes[Offset(lane / kLanesPerPass, frame) + lane % kLanesPerPass]);
    }
    size_t Offset(int pass, int frame) const
    {
        return (static_cast<size_t>(pass) * static_cast<size_t>(m_capacity) + static_cast<size_t>(frame)) *
               kLanesPerPass;
    }
    // Up to two passes side by side.
    void RunPasses(int firstPass, int count);

    std::vector<CLane> m_lanes;
    std::vector<CPeakMeter*> m_meters;
    // Per pass, per frame, the lanes' magnitudes next to each other.
    // Floats: their magnitudes widen exactly, and the rows of a block stay
    // in the first-level cache.
    std::vector<float> m_magnitudes;
    int m_capacity = 0;
};

} // namespace Morvo::Audio::DSP::Filters
