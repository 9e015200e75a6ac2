#pragma once

#include "plugin/object/CGUIConnections.h"

#include <memory>

namespace Morvo::Audio::Plugin
{
class CAudioPluginSkinGUI;
class CPluginEditor;
class IAudioPlugin;
class IPluginEditor;
} // namespace Morvo::Audio::Plugin

namespace Morvo::Audio::PluginHost
{

// The editor shown for a hosted plug-in without one of its own: a skin
// editor over the plug-in's information and parameters, loaded from the
// given skin file and seen as a hosted editor. The plug-in is borrowed and
// must outlive this object. GUI thread only.
class CGenericPluginEditor
{
public:
    CGenericPluginEditor(Plugin::IAudioPlugin& plugin, const char* skinPath);
    CGenericPluginEditor(const CGenericPluginEditor&) = delete;
    CGenericPluginEditor& operator=(const CGenericPluginEditor&) = delete;
    ~CGenericPluginEditor();

    Plugin::IPluginEditor& GetEditor();
    Plugin::CAudioPluginSkinGUI& GetSkinEditor() { return *m_skinEditor; }

private:
    Plugin::CGUIConnections m_connections;
    std::unique_ptr<Plugin::CAudioPluginSkinGUI> m_skinEditor;
    std::unique_ptr<Plugin::CPluginEditor> m_editor;
};

} // namespace Morvo::Audio::PluginHost
