#pragma once

#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"
#include "gui/events/CForwardingTargets.h"
#include "gui/windows/CFrameWindow.h"

namespace Morvo::Audio::Plugin
{
class IPluginEditor;
}

namespace Morvo::Audio::DSP
{
class IConstFilterProductInfo;
}

namespace Morvo::Audio::PluginHost
{

// The top-level frame window that shows a hosted plug-in's own editor. The
// editor is open exactly while the native window exists: it opens when the
// window is created, in the content widget, and closes when the window goes
// (or just before); meanwhile it is idled every 50 ms. The window follows
// the editor's size. The editor is borrowed and must outlive its use here
// (SetEditor with another one, or null, lets it go). GUI thread only.
class CPluginEditorWindow : public GUI::CFrameWindow
{
public:
    static constexpr int kIdlePeriodMs = 50;

    CPluginEditorWindow();
    CPluginEditorWindow(const CPluginEditorWindow&) = delete;
    CPluginEditorWindow& operator=(const CPluginEditorWindow&) = delete;
    ~CPluginEditorWindow() override;

    // Closes the editor first, then the native window.
    void Destroy() override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return m_windowEvents; }

    // Lets the current editor go (closing it and the native window), then
    // shows `editor` in a new native window owned by `parent`. False when
    // `editor` is null or did not open; the object then has no native
    // window. `info` names the plug-in in the title.
    bool SetEditor(Plugin::IPluginEditor* editor, const DSP::IConstFilterProductInfo* info,
                   ws::WindowId parent);
    // The title reads the prefix followed by the plug-in's name.
    void SetTitlePrefix(const char* prefix);
    const Core::CCharString& GetTitlePrefix() const { return m_titlePrefix; }
    Plugin::IPluginEditor* GetEditor() const { return m_editor; }
    void ResizeToEditor();
    void OnIdle();
    // The registered idle command, null while none runs.
    const Core::ICommand* GetIdleTimer() const { return m_idleTimer; }

private:
    class CWindowEvents : public GUI::CWidgetEventsTarget
    {
    public:
        CWindowEvents(CPluginEditorWindow& window, GUI::IWidgetEventsTarget& handler)
            : CWidgetEventsTarget(handler), m_window(window)
        {
        }
        bool OnCreate(GUI::IWindowCreateEvent& event) override;
        void OnDestroy(GUI::IEvent& event) override;

    private:
        CPluginEditorWindow& m_window;
    };

    bool OpenEditorInContent();
    void StartIdleTimer();
    void StopIdleTimer();
    void CloseEditor();
    void StopFollowingEditorSize();
    void ShowTitle();

    Plugin::IPluginEditor* m_editor = nullptr;
    Core::TCommand<CPluginEditorWindow> m_resizeCommand{this, &CPluginEditorWindow::ResizeToEditor};
    CWindowEvents m_windowEvents;
    Core::CCharString m_titlePrefix;
    Core::CCharString m_pluginName;
    Core::ICommand* m_idleTimer = nullptr;
};

} // namespace Morvo::Audio::PluginHost
