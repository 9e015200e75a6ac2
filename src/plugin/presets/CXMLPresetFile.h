#pragma once

#include "core/strings/CCharString.h"
#include "plugin/presets/IPreset.h"

namespace Morvo::Audio::Plugin
{

class CAudioPluginInternalsBase;

// A ".preset" file, named after its file name without the last extension.
class CXMLPresetFile : public virtual IPreset
{
public:
    CXMLPresetFile() = default;
    CXMLPresetFile(const CXMLPresetFile& other)
        : IPreset(), m_path(other.m_path), m_name(other.m_name), m_number(other.m_number),
          m_plugin(other.m_plugin)
    {
    }
    CXMLPresetFile& operator=(const CXMLPresetFile&) = default;

    void SetFile(int number, const char* path);
    void SetPlugin(CAudioPluginInternalsBase* plugin) { m_plugin = plugin; }

    const char* GetName() const override { return m_name.GetString(); }
    // Makes its number current, then loads the file.
    void Apply() override;

    const char* GetPath() const { return m_path.GetString(); }
    int GetNumber() const { return m_number; }

private:
    Core::CCharString m_path;
    Core::CCharString m_name;
    int m_number = -1;
    CAudioPluginInternalsBase* m_plugin = nullptr;
};

} // namespace Morvo::Audio::Plugin
