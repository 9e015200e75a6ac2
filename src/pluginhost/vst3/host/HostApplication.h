#pragma once

#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IHostApplication.h"

namespace Morvo::Audio::VST3Host
{

// The context handed to a plug-in's initialize. It creates messages and
// attribute lists for the plug-in; a host names itself by overriding
// getName, which answers an empty name and kNotImplemented here.
class HostApplication : public TVST3Object<ABI::IHostApplication>
{
public:
    HostApplication() = default;

    ABI::tresult getName(ABI::String128 name) override;
    ABI::tresult createInstance(const ABI::TUID& classId, const ABI::TUID& interfaceId,
                                void** object) override;

protected:
    ~HostApplication() override = default;
};

} // namespace Morvo::Audio::VST3Host
