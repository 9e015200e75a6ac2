// A program without the probe object gets these; the probe's own strong
// definitions replace them where it is linked.
#include "RtProbe.h"

#define VANDREL_WEAK __attribute__((weak))

namespace VandrelHost
{

VANDREL_WEAK bool RtProbeAvailable()
{
    return false;
}

VANDREL_WEAK void RtProbeArm() {}

VANDREL_WEAK void RtProbeDisarm() {}

VANDREL_WEAK bool RtProbeArmed()
{
    return false;
}

VANDREL_WEAK SRtProbeCounts RtProbeCounts()
{
    return {};
}

VANDREL_WEAK void RtProbeReset() {}

VANDREL_WEAK uint64_t RtProbeTotalAllocations()
{
    return 0;
}

VANDREL_WEAK uint64_t RtProbeTotalFrees()
{
    return 0;
}

VANDREL_WEAK void RtProbeSetTrap(bool) {}

} // namespace VandrelHost
