/*
 * Hosts a borrowed plug-in editor in a native frame window and keeps title, size and idle calls
 * going. SetEditor creates the native window, whose creation event reaches CWindowEvents and opens
 * the editor in the content widget. Destruction takes the reverse path, closing the editor and
 * stopping the timer before the frame window handles the event. The members all rest on m_editor,
 * which stays set until SetEditor replaces it.
 */
#include "pluginhost/ui/CPluginEditorWindow.h"

#include "core/events/IEventProvider.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "gui/widgets/IWidget.h"
#include "plugin/hosted/IPluginEditor.h"

namespace Morvo::Audio::PluginHost
{

namespace
{
constexpr const char* kLoadingTitle = "Loading...";
constexpr const char* kUnnamedPlugin = "Plug-In";
} // namespace

// The base's target is fetched by a qualified call, because the override would return
// m_windowEvents itself, which is still being built.
CPluginEditorWindow::CPluginEditorWindow() : m_windowEvents(*this, CFrameWindow::GetEventsTarget()) {}

CPluginEditorWindow::~CPluginEditorWindow()
{
    // The base destroys the native window detached, so OnDestroy would not
    // run: close and stop here while the editor is still ours.
    if (m_editor)
    {
        StopFollowingEditorSize();
        m_editor->Close();
    }
    StopIdleTimer();
}

void CPluginEditorWindow::Destroy()
{
    CloseEditor();
    CFrameWindow::Destroy();
}

bool CPluginEditorWindow::SetEditor(Plugin::IPluginEditor* editor, const DSP::IConstFilterProductInfo* info,
                                    ws::WindowId parent)
{
    // Giving the same editor again also closes it and opens it afresh. Destroy closes it once
    // more, as m_editor is still set, so Close has to bear repeated calls.
    if (m_editor)
    {
        StopFollowingEditorSize();
        m_editor->Close();
        Destroy();
        m_editor = nullptr;
    }
    m_editor = editor;
    if (!m_editor)
        return false;
    // Subscribed before the window is created, so that a size change during opening already
    // reaches ResizeToEditor.
    if (Core::IEventProvider* sized = m_editor->GetSizeChangedEvent())
        sized->AddListener(m_resizeCommand);
    SetTitle(kLoadingTitle);
    const bool created = CreateNativeWindow(parent);
    const char* name = info ? info->GetName() : nullptr;
    // No info gives "Plug-In", but info with a null name gives an empty one.
    m_pluginName = info ? (name ? name : "") : kUnnamedPlugin;
    ShowTitle();
    return created;
}

void CPluginEditorWindow::SetTitlePrefix(const char* prefix)
{
    const char* text = prefix ? prefix : "";
    if (m_titlePrefix == text)
        return;
    m_titlePrefix = text;
    ShowTitle();
}

void CPluginEditorWindow::ShowTitle()
{
    Core::CCharString title(m_titlePrefix);
    title.Append(m_pluginName);
    SetTitle(title.GetString());
}

void CPluginEditorWindow::ResizeToEditor()
{
    GUI::IWidget* content = GetContent();
    if (content && m_editor)
        content->SetSize(m_editor->GetSize());
}

void CPluginEditorWindow::OnIdle()
{
    if (m_editor)
        m_editor->Idle();
}

bool CPluginEditorWindow::OpenEditorInContent()
{
    bool opened = false;
    if (m_editor)
    {
        // The title is only cached until the window exists; show it while
        // the editor takes its time.
        SetTitle(kLoadingTitle);
        GUI::IWidget* content = GetContent();
        opened = content && m_editor->Open(content->GetHandle());
        if (opened)
            ResizeToEditor();
    }
    StartIdleTimer();
    return opened;
}

void CPluginEditorWindow::StartIdleTimer()
{
    StopIdleTimer();
    auto* idle = new Core::TCommand<CPluginEditorWindow>(this, &CPluginEditorWindow::OnIdle);
    // The provider gets a heap command; it is deleted here just when registration fails.
    m_idleTimer = GetTimerProvider().AddTimer(kIdlePeriodMs, idle);
    if (!m_idleTimer)
        delete idle;
}

void CPluginEditorWindow::StopIdleTimer()
{
    if (!m_idleTimer)
        return;
    Core::ICommand* timer = m_idleTimer;
    // Cleared before the removal, so a nested call finds no timer to remove twice.
    m_idleTimer = nullptr;
    GetTimerProvider().RemoveTimer(timer, true);
}

void CPluginEditorWindow::CloseEditor()
{
    if (m_editor)
        m_editor->Close();
}

// Needs m_editor to be set; callers check it first.
void CPluginEditorWindow::StopFollowingEditorSize()
{
    if (Core::IEventProvider* sized = m_editor->GetSizeChangedEvent())
        sized->RemoveListener(&m_resizeCommand);
}

bool CPluginEditorWindow::CWindowEvents::OnCreate(GUI::IWindowCreateEvent&)
{
    return m_window.OpenEditorInContent();
}

void CPluginEditorWindow::CWindowEvents::OnDestroy(GUI::IEvent& event)
{
    m_window.CloseEditor();
    m_window.StopIdleTimer();
    CWidgetEventsTarget::OnDestroy(event);
}

} // namespace Morvo::Audio::PluginHost
