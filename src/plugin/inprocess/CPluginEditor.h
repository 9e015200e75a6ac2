#pragma once

#include "plugin/hosted/IPluginEditor.h"

namespace Morvo::Audio::Plugin
{

class IPluginGUI;

// A framework editor shown as a hosted plug-in's editor. The editor object
// is borrowed (the plug-in's descriptor owns it).
class CPluginEditor : public virtual IPluginEditor
{
public:
    explicit CPluginEditor(IPluginGUI* editor) : m_editor(editor) {}

    bool Open(NativeWindow parent) override;
    void Close() override;
    void Idle() override {}
    Core::C2DSize GetSize() const override;
    Core::IEventProvider* GetSizeChangedEvent() const override;

private:
    IPluginGUI* m_editor;
};

} // namespace Morvo::Audio::Plugin
