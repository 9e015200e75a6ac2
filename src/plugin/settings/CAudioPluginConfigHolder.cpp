/*
 * Shares one configuration between all holders of the same name through a map that counts uses.
 * The constructor joins an existing entry or builds one, and the destructor gives its use back, so
 * a pointer from GetStaticSettings must not outlive its holder.
 */
#include "plugin/settings/CAudioPluginConfigHolder.h"

#include "core/containers/StringKeys.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

namespace
{
struct SharedConfig
{
    std::unique_ptr<CAudioPluginDummyConfig> config;
    int uses = 0;
};

CoreUtilities::TCharStringMap<SharedConfig>& SharedConfigs()
{
    static CoreUtilities::TCharStringMap<SharedConfig> configs;
    return configs;
}
} // namespace

CAudioPluginConfigHolder::CAudioPluginConfigHolder(const char* name) : m_name(name), m_key(name)
{
    auto& configs = SharedConfigs();
    const auto found = configs.find(m_key);
    if (found != configs.end())
    {
        ++found->second.uses;
        m_config = found->second.config.get();
        return;
    }
    // The paths are built once, by the first holder; later ones get the finished object.
    auto config = std::make_unique<CAudioPluginDummyConfig>();
    config->GetPaths().BuildPaths(m_name.GetString());
    // Taken before the move below empties the unique_ptr.
    m_config = config.get();
    configs.emplace(m_key, SharedConfig{std::move(config), 1});
}

CAudioPluginConfigHolder::~CAudioPluginConfigHolder()
{
    m_config = nullptr;
    auto& configs = SharedConfigs();
    const auto found = configs.find(m_key);
    if (found == configs.end())
        return;
    if (--found->second.uses <= 0)
        configs.erase(found);
}

} // namespace Morvo::Audio::Plugin
