#pragma once

#include "dsp/filters/CPeakMeter.h"
#include "dsp/filters/CPeakMeterGroup.h"

#include <cstdint>

// The peak meter group's wide kernels: the levels of up to two passes of
// channels, frame by frame, in the widest registers the processor has.
namespace Morvo::Audio::DSP::Filters::PeakMeterLanes
{

constexpr int kLanes = CPeakMeterGroup::kLanesPerPass;

// One detector for kLanes channels (values, hold counters, settings).
struct CFollower
{
    double value[kLanes] = {};
    double counter[kLanes] = {};
    double hold[kLanes] = {};
    double attack[kLanes] = {};
    double release[kLanes] = {};

    template <class TState>
    void Load(int lane, const TChannelStates<TState>& states, const TState& state)
    {
        LoadState(lane, state);
        LoadSettings(lane, states);
    }

    void LoadState(int lane, const CEnvelopeState& state)
    {
        value[lane] = state.value;
        counter[lane] = state.holdCounter;
    }

    template <class TState>
    void LoadSettings(int lane, const TChannelStates<TState>& states)
    {
        hold[lane] = states.GetHoldLength();
        attack[lane] = states.GetAttackCoefficient();
        release[lane] = states.GetReleaseCoefficient();
    }

    void Save(int lane, CEnvelopeState& state) const
    {
        state.value = value[lane];
        state.holdCounter = static_cast<int32_t>(counter[lane]);
    }
};

// The state of one pass: the level and the peak-hold indicator.
struct CPassState
{
    CFollower peak;
    CFollower hold;
    const float* rows = nullptr;
    // Lanes [0, lanes) are saved; the others may end anywhere.
    int lanes = kLanes;
    // Per lane the largest level and the largest magnitude (both from 0).
    double top[kLanes] = {};
    double input[kLanes] = {};
};

// Passes run together at most.
constexpr int kPasses = 2;

// Whether the processor has registers wide enough for the group to pay.
bool HasWideLanes();
// `count` (1 or 2) passes over `frames` rows; a single pass runs alone.
// Without `peakHolds` no level has a hold length or a running hold counter.
void Follow(CPassState* passes, int count, int frames, bool peakHolds);
// For tests: Follow in registers of `width` doubles (8 and 4 where the
// processor has them, 2 everywhere) and, without `shortcuts`, with the full
// step on every frame. False where the width is missing.
bool FollowWith(CPassState* passes, int count, int frames, bool peakHolds, int width, bool shortcuts);

} // namespace Morvo::Audio::DSP::Filters::PeakMeterLanes
