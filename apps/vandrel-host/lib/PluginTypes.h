#pragma once

#include "rtaskit/RTKABI.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VandrelHost
{

// How the host sets up one plug-in instance.
struct SInstanceConfig
{
    double sampleRate = 44100;
    int maxBlock = 512;
    int sideChain = 0; // 0 none, 1 connected, 2 present but unplugged
    int sideChainIndex = 0;
    bool midi = true;
    int hostInputs = -1; // -1: from the type's stems
    int hostOutputs = -1;
    uint32_t flags = 0; // RTK_CFG_ flags
};

// One effect type of the module, copied out of the module so that it
// outlives a reload.
struct STypeInfo
{
    RTKFourCC typeId = 0;
    RTKFourCC groupTypeCode = 0;
    int32_t category = 0;
    int32_t value = 0;
    int32_t typeValue = 0;
    int32_t inStem = -1;
    int32_t outStem = -1;
    int32_t extraStem = 0;
    int32_t inChannels = 0;
    int32_t outChannels = 0;
    std::vector<int32_t> properties;
    std::string names; // '\n'-separated, longest first
};

using SControlInfo = RTKControlInfo;
using SInstanceInfo = RTKInstanceInfo;

// "'omvr'": a four-character code as the host prints it; "0x00000002" for
// a code that is no text.
std::string FourCCText(RTKFourCC code);

} // namespace VandrelHost
