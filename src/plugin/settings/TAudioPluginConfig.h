/*
 * Joins one set of file paths to the settings object that reads through them, and hands out both.
 * InitializeOnce must run before the stored settings are available.
 */
#pragma once

#include "plugin/settings/CAudioPluginDefaultSettings.h"
#include "plugin/settings/IStaticSettings.h"

#include <utility>

namespace Morvo::Audio::Plugin
{

// The folders of one layout and the global settings over them; the
// arguments, if any, go to the file paths.
template <class TFilePaths>
class TAudioPluginConfig : public virtual IStaticSettings
{
public:
    template <class... TArgs>
    explicit TAudioPluginConfig(TArgs&&... args) : m_paths(std::forward<TArgs>(args)...), m_settings(&m_paths)
    {
    }
    TAudioPluginConfig(const TAudioPluginConfig&) = delete;
    TAudioPluginConfig& operator=(const TAudioPluginConfig&) = delete;

    void InitializeOnce(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
                        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs) override
    {
        if (m_initialized)
            return;
        // The order matters: SetParamInfos installs the default mappings, and Load then puts the
        // file's values over them. Swapped, the defaults would overwrite what was loaded.
        m_settings.SetParamInfos(inputs, outputs);
        m_settings.Load();
        m_initialized = true;
    }

    CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_settings; }
    const IAudioPluginDataPath& GetFilePaths() const override { return m_paths; }
    TFilePaths& GetPaths() { return m_paths; }

private:
    bool m_initialized = false;
    // Must stay declared before m_settings, which borrows its address: members are built in this
    // order and destroyed in reverse.
    TFilePaths m_paths;
    CAudioPluginDefaultSettings m_settings;
};

} // namespace Morvo::Audio::Plugin
