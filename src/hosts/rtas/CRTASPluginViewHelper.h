#pragma once

#include "core/events/TCommand.h"
#include "rtaskit/KitStructs.h"
#include "ws/types.h"

namespace Morvo::Audio::Plugin
{
class IPluginGUI;
}

namespace MorvoExt::RTASPlugin
{

class CRTASEffectProcess;

// Places the plug-in's editor in the host's view and tells the host when
// the editor's size changes. Until the host gives a port, the editor lives
// in a hidden 10 x 10 window of the helper's own, so that its size is known
// before it is shown. Its command is the editor's size-changed listener.
// Owned by the effect process; host's main thread only.
class CRTASPluginViewHelper : public Morvo::Core::TCommand<CRTASPluginViewHelper>
{
public:
    // Both borrowed; the editor must outlive the helper.
    CRTASPluginViewHelper(Morvo::Audio::Plugin::IPluginGUI* editor, CRTASEffectProcess* process);
    ~CRTASPluginViewHelper() override;
    CRTASPluginViewHelper(const CRTASPluginViewHelper&) = delete;
    CRTASPluginViewHelper& operator=(const CRTASPluginViewHelper&) = delete;

    // Opens the editor in the hidden window while not attached, then
    // answers the editor's size as {0, 0, height, width}.
    void GetRect(RTASKit::SRect16& rect);
    // A port with a window opens, places and shows the editor there; one
    // without closes it.
    void SetPort(RTASKit::Port port);
    // The size-changed listener: while attached and the host holds a view,
    // resizes the view and sends the host the window-size token.
    void OnSizeChanged();

    bool IsAttached() const { return m_attached; }
    ws::WindowId GetHiddenWindow() const { return m_hiddenWindow; }
    Morvo::Audio::Plugin::IPluginGUI* GetEditor() const { return m_editor; }

    // The hidden window's class name: this module's handle, then a fixed
    // suffix.
    static const char* GetClassName();

private:
    Morvo::Audio::Plugin::IPluginGUI* m_editor;
    CRTASEffectProcess* m_process;
    ws::WindowId m_hiddenWindow = nullptr;
    bool m_attached = false;
};

// The 40-byte record that asks the host to resize the process's window.
RTASKit::SHostToken MakeRTASWindowSizeToken(uint32_t hostReference);

} // namespace MorvoExt::RTASPlugin
