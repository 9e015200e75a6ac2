/*
 * Answers a plug-in's request for the host's name by writing kName as UTF-16 into the caller's
 * buffer.
 */
#include "pluginhost/vst3/CVST3HostApplication.h"

#include "pluginhost/vst3/host/Utf16Text.h"

namespace Morvo::Audio::VST3Host
{

ABI::tresult CVST3HostApplication::getName(ABI::String128 name)
{
    if (name == nullptr)
        return ABI::kInvalidArgument;
    Utf8ToUtf16(kName, name, ABI::kString128Units);
    return ABI::kResultOk;
}

} // namespace Morvo::Audio::VST3Host
