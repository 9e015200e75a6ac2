/*
 * Ties a preset file to its number and plug-in; applying it hands both to the plug-in, and does
 * nothing without one.
 */
#include "plugin/presets/CXMLPresetFile.h"

#include "core/system/CFilePath.h"
#include "plugin/object/CAudioPluginInternalsBase.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

void CXMLPresetFile::SetFile(int number, const char* path)
{
    m_number = number;
    m_path = path ? path : "";
    // The name arrives as a new[] array, freed here once m_name has its text.
    const std::unique_ptr<char[]> name(System::CFilePath(m_path).GetNameWithoutExtension());
    m_name = name ? name.get() : "";
}

void CXMLPresetFile::Apply()
{
    if (!m_plugin)
        return;
    m_plugin->SetCurrentPresetIndex(m_number);
    m_plugin->LoadPreset(m_path.GetString());
}

} // namespace Morvo::Audio::Plugin
