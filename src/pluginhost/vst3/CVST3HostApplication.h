#pragma once

#include "pluginhost/vst3/host/HostApplication.h"

namespace Morvo::Audio::VST3Host
{

// The context handed to a hosted plug-in's initialize: names this host.
// Created with one reference.
class CVST3HostApplication : public HostApplication
{
public:
    static constexpr const char* kName = "Ombrel's VST3 Host";

    ABI::tresult getName(ABI::String128 name) override;

protected:
    ~CVST3HostApplication() override = default;
};

} // namespace Morvo::Audio::VST3Host
