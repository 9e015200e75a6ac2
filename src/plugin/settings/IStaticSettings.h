#pragma once

#include "core/containers/IVector.h"

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
}

namespace Morvo::Audio::Plugin
{

class CAudioPluginDefaultSettings;
class IAudioPluginDataPath;

// What every instance of one plug-in in a process shares: its folders and
// its global settings.
class IStaticSettings
{
public:
    // The first call gives the global settings the parameters and loads
    // them from their file; later calls change nothing.
    virtual void
    InitializeOnce(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
                   const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs) = 0;
    virtual CAudioPluginDefaultSettings& GetDefaultSettings() = 0;
    virtual const IAudioPluginDataPath& GetFilePaths() const = 0;
    virtual ~IStaticSettings() = default;
};

} // namespace Morvo::Audio::Plugin
