/*
 * Runs its sub-filters one after another on a block, enough to exercise the aggregate base class.
 * Normal processing chains them through the block's outputs, while silent processing gives each
 * the original block.
 */
#pragma once

#include "dsp/processing/CAggregateFilter.h"
#include "dsp/processing/CProcessBlock.h"

namespace DspTests
{

// The smallest concrete aggregate: runs every sub-filter in place on the
// block's outputs (the first reads the inputs).
class TestAggregate : public Morvo::Audio::DSP::CAggregateFilter
{
public:
    explicit TestAggregate(int maxFilters = 8) : CAggregateFilter(maxFilters) {}

    IFilter* Clone() const override { return new TestAggregate(*this); }
    int GetTailLength() const override { return 0; }
    int GetLatency() const override { return 0; }
    void Process(const Morvo::Audio::DSP::CProcessBlock& block) override
    {
        Morvo::Audio::DSP::CProcessBlock step = block;
        for (int i = 0; i < GetFiltersCount(); ++i)
        {
            GetFilterItem(i).Process(step);
            // Changes only the local copy of the block; from the second filter on, input and
            // output are the same streams.
            step.inputs = block.outputs;
        }
    }
    bool ProcessSilence(const Morvo::Audio::DSP::CProcessBlock& block) override
    {
        bool result = false;
        // The call stands left of `||`, so every filter runs even after one has answered true.
        for (int i = 0; i < GetFiltersCount(); ++i)
            result = GetFilterItem(i).ProcessSilence(block) || result;
        return result;
    }

    using CAggregateFilter::SetOwnOutputCurve;
};

} // namespace DspTests
