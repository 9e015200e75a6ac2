#pragma once

#include "core/strings/CCharString.h"
#include "plugin/settings/CAudioPluginFilePaths.h"
#include "plugin/settings/TAudioPluginConfig.h"

namespace Morvo::Audio::Plugin
{

using CAudioPluginDummyConfig = TAudioPluginConfig<CAudioPluginDummyFilePaths>;

// A use of the configuration of the plug-in core with this name (compared
// byte for byte) in another program: the first holder builds it, the last
// one deletes it. Holders are made and released on one thread, so the
// shared map takes no lock.
class CAudioPluginConfigHolder
{
public:
    explicit CAudioPluginConfigHolder(const char* name);
    CAudioPluginConfigHolder(const CAudioPluginConfigHolder&) = delete;
    CAudioPluginConfigHolder& operator=(const CAudioPluginConfigHolder&) = delete;
    virtual ~CAudioPluginConfigHolder();

    // Null when the holder has none.
    IStaticSettings* GetStaticSettings() const { return m_config; }

private:
    Core::CCharString m_name;
    Core::CCharString m_key;
    CAudioPluginDummyConfig* m_config = nullptr;
};

} // namespace Morvo::Audio::Plugin
