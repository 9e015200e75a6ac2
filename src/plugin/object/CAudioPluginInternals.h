#pragma once

#include "plugin/object/CAudioPluginInternalsBase.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

// A use of the per-process settings of the library layout. They are built
// by the first use and freed by the last: the library's own reference goes
// when the library is unloaded (or the process ends), each plug-in object's
// when the object goes, so that an object released during static
// destruction still takes its listeners off them.
class CLibrarySettingsUse
{
public:
    CLibrarySettingsUse();
    CLibrarySettingsUse(const CLibrarySettingsUse&) = delete;
    CLibrarySettingsUse& operator=(const CLibrarySettingsUse&) = delete;
    ~CLibrarySettingsUse();

    IStaticSettings& GetLibrarySettings() const { return *m_settings; }

private:
    std::shared_ptr<IStaticSettings> m_settings;
};

// The plug-in object of a plug-in library: the base over the per-process
// settings of the library's layout. The use comes first so that the
// settings outlive the object.
class CAudioPluginInternals : private CLibrarySettingsUse, public CAudioPluginInternalsBase
{
public:
    explicit CAudioPluginInternals(const CAudioPluginDescriptor& descriptor);

    // The library's settings, built at the first call; valid until the
    // library's statics go.
    static IStaticSettings& GetStaticSettings();
};

} // namespace Morvo::Audio::Plugin
