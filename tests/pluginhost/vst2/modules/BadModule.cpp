// Broken VST 2 modules for the host's failure paths; BAD_MODULE_KIND picks
// the fault: 1 no entry point, 2 an entry that returns null, 3 an entry that
// returns a record that is not a plug-in, 4 a plug-in without
// processReplacing.

#include "pluginhost/vst2/abi/VSTInterface.h"

using namespace Morvo::Audio::VSTHost::Abi;

namespace
{
intptr_t QuietDispatcher(AEffect*, int32_t, int32_t, intptr_t, void*, float)
{
    return 0;
}

void IgnoreParameter(AEffect*, int32_t, float) {}

float ZeroParameter(AEffect*, int32_t)
{
    return 0.0f;
}

AEffect MakeWithoutReplacing()
{
    AEffect effect{};
    effect.magic = kEffectMagic;
    effect.dispatcher = QuietDispatcher;
    effect.setParameter = IgnoreParameter;
    effect.getParameter = ZeroParameter;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.uniqueID = 0x4E6F5270;
    return effect;
}

// Zeroes all through, with a magic number of its own.
AEffect MakeOtherRecord()
{
    AEffect effect{};
    effect.magic = 0x4E6F5421;
    return effect;
}

AEffect g_withoutReplacing = MakeWithoutReplacing();
AEffect g_otherRecord = MakeOtherRecord();
} // namespace

#pragma GCC visibility push(default)

#if BAD_MODULE_KIND == 1
extern "C" int NotAnEntryPoint()
{
    return g_withoutReplacing.magic + g_otherRecord.magic;
}
#else
extern "C" AEffect* VSTPluginMain(audioMasterCallback)
{
#if BAD_MODULE_KIND == 2
    return nullptr;
#elif BAD_MODULE_KIND == 3
    return &g_otherRecord;
#else
    return &g_withoutReplacing;
#endif
}
#endif

#pragma GCC visibility pop
