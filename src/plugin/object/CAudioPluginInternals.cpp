/*
 * Ties each plug-in object to one shared settings object, built on first use and held by a
 * function-local static as well as by each object. GetStaticSettings returns that same object
 * without adding a reference.
 */
#include "plugin/object/CAudioPluginInternals.h"

#include "plugin/settings/CAudioPluginFilePaths.h"
#include "plugin/settings/TAudioPluginConfig.h"

namespace Morvo::Audio::Plugin
{

namespace
{
// The library's own reference, released with the library's statics.
const std::shared_ptr<IStaticSettings>& LibrarySettings()
{
    // C++ initialises a function-local static once even when several threads arrive together.
    static const std::shared_ptr<IStaticSettings> settings =
        std::make_shared<TAudioPluginConfig<CAudioPluginDllFilePaths>>();
    return settings;
}
} // namespace

CLibrarySettingsUse::CLibrarySettingsUse() : m_settings(LibrarySettings()) {}

CLibrarySettingsUse::~CLibrarySettingsUse() = default;

CAudioPluginInternals::CAudioPluginInternals(const CAudioPluginDescriptor& descriptor)
    : CLibrarySettingsUse(), CAudioPluginInternalsBase(descriptor, &GetLibrarySettings())
{
}

IStaticSettings& CAudioPluginInternals::GetStaticSettings()
{
    return *LibrarySettings();
}

} // namespace Morvo::Audio::Plugin
