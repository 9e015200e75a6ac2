#pragma once

#include "rtaskit/RTASKitFwd.h"

namespace RTASKit
{

// Reads the current block's transport snapshot of a MIDI process. Each query
// answers 0 only when the host marked its part of the snapshot valid, else
// RTK_ERR_NO_TRANSPORT. Positions in ticks: 960000 per quarter note.
class CTransportAccessor
{
public:
    explicit CTransportAccessor(const CMIDIProcess* process);

    int32_t GetTempo(double* bpm) const;
    int32_t GetMeter(int32_t* numerator, int32_t* denominator) const;
    int32_t IsTransportRunning(bool* running) const;
    int32_t GetLoop(bool* on, int64_t* startTicks, int64_t* endTicks) const;
    int32_t GetRunningSamplePosition(int64_t* sample) const;
    int32_t GetStoppedSamplePosition(int64_t* sample) const;
    int32_t GetTickPosition(int64_t* ticks) const;
    // For a sample position: the 1-based quarter note within its bar and the
    // ticks past that quarter note's start. Bars are counted from tick 0 and
    // last num * 3840000 / den ticks. A position other than the block's own
    // (the running or stopped one, by the running flag) is moved at the
    // snapshot's tempo. Needs the ticks, meter and bar bits only; a meter
    // below 1/1 or a move out of range fails with RTK_ERR_RANGE.
    int32_t GetBarPosition(int64_t sample, int32_t* beat, int64_t* ticks) const;

private:
    const CMIDIProcess* m_process;
};

} // namespace RTASKit
