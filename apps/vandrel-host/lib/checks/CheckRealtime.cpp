// What the probe saw inside the kit calls of the audio thread.
#include "Checks.h"

#include <string>

namespace VandrelHost::Checks
{

namespace
{

// Turns the probe's tally into the check's verdict. JudgeRealtime takes the first block and the
// later blocks separately, has Describe write one line for each, and files that line by severity.
// Both lines are reported, even when the first one already fails.
std::string Describe(const SRtProbeCounts& counts)
{
    return std::to_string(counts.allocations) + " allocations, " + std::to_string(counts.frees) + " frees, " +
           std::to_string(counts.blockingCalls) + " blocking calls (" +
           std::to_string(counts.contendedLocks) + " contended locks, " + std::to_string(counts.waits) +
           " waits, " + std::to_string(counts.sleeps) + " sleeps, " +
           std::to_string(counts.unexplainedSwitches) + " unexplained context switches), " +
           std::to_string(counts.uncontendedLocks) + " uncontended locks";
}

} // namespace

void JudgeRealtime(CCheckContext& context, const SProbeTally& tally)
{
    const std::pair<const char*, const SRtProbeCounts*> parts[] = {
        {"first block after initialisation", &tally.first}, {"later blocks", &tally.rest}};
    for (const auto& [what, counts] : parts)
    {
        const std::string line = std::string(what) + ": " + Describe(*counts);
        // Violations outrank locks: counts with one violation and five uncontended locks fail, the
        // five locks alone only warn.
        if (counts->Violations() > 0)
            context.Fail(line);
        else if (counts->uncontendedLocks > 0)
            context.Warn(line);
        else
            context.Note(line);
    }
}

} // namespace VandrelHost::Checks
