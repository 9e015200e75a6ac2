#pragma once

#include <cstdint>

namespace VandrelHost
{

// What the real-time probe saw on armed threads since the last reset. A
// blocking call is a contended lock, a wait, a sleep, a join, or a kit call
// in which the thread gave up the processor although the probe saw no
// blocking call (a futex, I/O or a lock it does not interpose).
struct SRtProbeCounts
{
    uint64_t allocations = 0;      // malloc and its relatives, new
    uint64_t frees = 0;            // free or delete of a block
    uint64_t uncontendedLocks = 0; // shown, never a failure
    uint64_t contendedLocks = 0;
    uint64_t waits = 0;  // condition variables, semaphores, joins
    uint64_t sleeps = 0;
    uint64_t unexplainedSwitches = 0;
    uint64_t blockingCalls = 0; // contended + waits + sleeps + unexplained switches

    uint64_t Violations() const { return allocations + frees + blockingCalls; }
};

// False when the program carries no probe (sanitizer builds): every other
// call then does nothing and the counts stay zero.
bool RtProbeAvailable();

// Raise and lower the calling thread's flag around kit calls on the audio
// thread, never around the host's own code.
void RtProbeArm();
void RtProbeDisarm();
bool RtProbeArmed();

SRtProbeCounts RtProbeCounts();
void RtProbeReset();

// Every malloc and every free of a block since start-up, armed or not, for
// the leak balance.
uint64_t RtProbeTotalAllocations();
uint64_t RtProbeTotalFrees();

// With the trap on, the first violation prints what it was and the stack
// on stderr.
void RtProbeSetTrap(bool on);

// Armed for its scope.
class CRtProbeArmed
{
public:
    CRtProbeArmed() { RtProbeArm(); }
    ~CRtProbeArmed() { RtProbeDisarm(); }
    CRtProbeArmed(const CRtProbeArmed&) = delete;
    CRtProbeArmed& operator=(const CRtProbeArmed&) = delete;
};

} // namespace VandrelHost
