// The hosted plug-in's editor window: opening, showing, placing it where
// the position parameters say, and mirroring its moves and closing back.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "core/events/ICapture.h"
#include "core/events/IEventProvider.h"
#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "gui/widgets/IWidget.h"
#include "gui/widgets/WindowFunctions.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "pluginhost/ui/CGenericPluginEditor.h"
#include "pluginhost/ui/CPluginEditorWindow.h"

#include <algorithm>
#include <cmath>

namespace Morvo::Audio::PluginHost
{

namespace ActionEditor
{

// A position parameter's value that stands for no stored position.
constexpr int kNoPosition = 9999999;
// Far beyond any screen, yet far from overflowing when sizes are added.
constexpr int kFarthestPosition = 1 << 24;

// NaN and infinities come from broken skins or states: no position either.
int PositionOf(const DataModel::ICaptureParam& param)
{
    const double value = param.GetValue();
    if (!std::isfinite(value))
        return kNoPosition;
    // Huge values are first saturated to int and then clamped to 16777216 either way, so adding a
    // window size cannot overflow. The marker 9999999 lies inside that range and comes through the
    // clamp unchanged, which the later comparisons rely on.
    const int position = CoreUtilities::SaturatingToInt(value, kNoPosition);
    return std::clamp(position, -kFarthestPosition, kFarthestPosition);
}

// Writes the value as one gesture. A null parameter is skipped, since the position and show
// parameters are optional.
void WriteInGesture(DataModel::ICaptureParam* param, double value)
{
    if (!param)
        return;
    param->BeginCapture();
    param->SetValue(value);
    param->EndCapture();
}

} // namespace ActionEditor

// The show parameter decides when there is one, even if the window's real state differs; the
// window is asked only in its absence.
bool CLoadAudioPluginAction::IsEditorShown() const
{
    if (m_showEditor)
        return m_showEditor->GetValue() != 0.0;
    return m_editorWindow && m_editorWindow->IsCreated();
}

// Prefers the plug-in's own editor, then the generic one if a skin path is configured, else
// returns null. The generic editor is built once and reused, so the plug-in passed in matters to
// it just on the call that builds it. The action keeps ownership of it.
Plugin::IPluginEditor* CLoadAudioPluginAction::CreateEditor(Plugin::IAudioPlugin& plugin)
{
    if (Plugin::IPluginEditor* own = plugin.GetEditor())
        return own;
    if (m_attributes.genericEditorSkinPath.GetLength() == 0)
        return nullptr;
    if (!m_genericEditor)
        m_genericEditor =
            std::make_shared<CGenericPluginEditor>(plugin, m_attributes.genericEditorSkinPath.GetString());
    return &m_genericEditor->GetEditor();
}

bool CLoadAudioPluginAction::OpenEditor()
{
    return m_hostWidget && OpenEditor(m_hostWidget->GetParentWindowHandle());
}

// Shows the plug-in's editor in the action's window, creating the window on first use. The order
// matters: hide, swap the editor, place, set the title, then show, so the user does not see the
// steps in between. Returns false without a plug-in, otherwise what SetEditor reports.
bool CLoadAudioPluginAction::OpenEditor(ws::WindowId parent)
{
    Plugin::IAudioPlugin* plugin = GetPlugin();
    if (!plugin)
        return false;
    if (!m_editorWindow)
    {
        m_editorWindow = std::make_shared<CPluginEditorWindow>();
        // The listeners are attached when the window is made and DeleteEditorWindow takes them off
        // again.
        m_editorWindow->GetUserClosedEvent().AddListener(m_onEditorClosed);
        m_editorWindow->GetPositionChangedEvent().AddListener(m_onEditorMoved);
        m_editorWindow->SetTitlePrefix(m_attributes.displayPrefix.GetString());
    }
    CPluginEditorWindow& window = *m_editorWindow;
    window.SetVisible(false);
    // Swapping the editor may move the window. With the listener off, such a move is not written
    // to the position parameters as if the user had made it.
    window.GetPositionChangedEvent().RemoveListener(&m_onEditorMoved);
    const bool opened = window.SetEditor(CreateEditor(*plugin), &plugin->GetInfo(), parent);
    window.GetPositionChangedEvent().AddListener(m_onEditorMoved);
    // Comes after SetEditor because placing depends on the size of the window with its new editor.
    PlaceEditorWindow();
    const char* custom = m_customName ? m_customName->GetValue() : nullptr;
    // With display prefix "FX " and custom name "Lead" the title prefix becomes "FX Lead / ". An
    // empty or missing custom name leaves the window's prefix as it was.
    if (custom && custom[0])
    {
        Core::CCharString prefix(m_attributes.displayPrefix);
        prefix.Append(custom);
        prefix.Append(" / ");
        window.SetTitlePrefix(prefix.GetString());
    }
    // A missing alive parameter counts as alive. If it is 0 the window stays hidden until
    // OnAliveChanged shows it.
    window.SetVisible(!m_alive || m_alive->GetValue() != 0.0);
    return opened;
}

// Without a host widget a request to show closes the window instead, since there is no parent to
// open it under. With updateParameter the result is also written to the show parameter.
void CLoadAudioPluginAction::ShowEditor(bool show, bool updateParameter)
{
    if (IsPluginLoaded())
    {
        if (show && m_hostWidget)
            OpenEditor(m_hostWidget->GetParentWindowHandle());
        else if (m_editorWindow)
            m_editorWindow->Destroy();
    }
    if (m_showEditor && updateParameter)
    {
        // The old flag is saved and put back rather than set to true, so a caller that had already
        // lowered it keeps it lowered. The parameter gets 1.0 only if a plug-in is loaded.
        const bool follow = m_followShowEditor;
        m_followShowEditor = false;
        ActionEditor::WriteInGesture(m_showEditor, show && IsPluginLoaded() ? 1.0 : 0.0);
        m_followShowEditor = follow;
    }
}

void CLoadAudioPluginAction::PlaceEditorWindow()
{
    if (!m_editorWindow)
        return;
    // Nothing is placed while the alive parameter is 0; OnAliveChanged calls this again when it
    // returns.
    if (m_alive && m_alive->GetValue() == 0.0)
        return;
    CPluginEditorWindow& window = *m_editorWindow;
    const Core::C2DPoint current = window.GetPosition();
    // Starts from the current position, so an axis without a parameter keeps its coordinate.
    Core::C2DPoint target = current;
    if (m_editorX)
        target.x = ActionEditor::PositionOf(*m_editorX);
    if (m_editorY)
        target.y = ActionEditor::PositionOf(*m_editorY);
    // Both axes must hold a real position, though a missing vertical parameter is accepted. With x
    // at 9999999 and y at 200 the position is not stored, and the window is centred below.
    const bool stored = m_editorX && target.x != ActionEditor::kNoPosition &&
                        (!m_editorY || target.y != ActionEditor::kNoPosition);
    if (stored)
    {
        // A created window is measured with its frame, so that the whole of it is kept on the
        // screen.
        const Core::C2DSize size =
            window.IsCreated() ? GUI::GetWindowOuterSize(window.GetHandle()) : window.GetSize();
        target =
            GUI::KeepRectOnVirtualScreen(Core::C2DRectangle(target.x, target.y, size.width, size.height));
    }
    if (target == current)
        return;
    // Detached while the window moves, otherwise this placement would come back through
    // OnEditorMoved and be written to the parameters.
    window.GetPositionChangedEvent().RemoveListener(&m_onEditorMoved);
    if (target.x == ActionEditor::kNoPosition || target.y == ActionEditor::kNoPosition)
        GUI::CenterWindow(window);
    else
        window.SetPosition(target);
    window.GetPositionChangedEvent().AddListener(m_onEditorMoved);
}

void CLoadAudioPluginAction::OnEditorMoved()
{
    if (!m_editorWindow)
        return;
    const Core::C2DPoint position = m_editorWindow->GetPosition();
    // The parameters' own change events would move the window back.
    for (DataModel::ICaptureParam* param : {m_editorX, m_editorY})
        if (param)
            param->GetValueChangedEvent()->RemoveListener(&m_onPositionChanged);
    // The two writes are separate. Moving from (100, 100) to (300, 250) leaves the parameters at
    // (300, 100) in between, which must not be applied to the window; hence both listeners stay
    // off until both values are in.
    ActionEditor::WriteInGesture(m_editorX, position.x);
    ActionEditor::WriteInGesture(m_editorY, position.y);
    for (DataModel::ICaptureParam* param : {m_editorX, m_editorY})
        if (param)
            param->GetValueChangedEvent()->AddListener(m_onPositionChanged);
}

// Records the closing in the show parameter, inside a skin capture that encloses the parameter's
// own gesture. The flag is lowered because the window needs no further closing.
void CLoadAudioPluginAction::OnEditorClosedByUser()
{
    if (!m_showEditor)
        return;
    const bool follow = m_followShowEditor;
    m_followShowEditor = false;
    m_skinCapture.BeginCapture();
    ActionEditor::WriteInGesture(m_showEditor, 0.0);
    m_skinCapture.EndCapture();
    m_followShowEditor = follow;
}

void CLoadAudioPluginAction::OnAliveChanged()
{
    // Handles just the return to life: a change to 0 leaves the window as it is. The window is
    // placed before it is shown, as PlaceEditorWindow skipped it until now.
    if (!m_alive || m_alive->GetValue() == 0.0 || !m_editorWindow)
        return;
    PlaceEditorWindow();
    m_editorWindow->SetVisible(true);
}

// Gives an open editor window its new owner when the host widget lands in another window. A null
// handle leaves the old owner in place.
void CLoadAudioPluginAction::OnHostWindowChanged()
{
    if (!m_editorWindow || !m_editorWindow->IsCreated() || !m_hostWidget)
        return;
    if (const ws::WindowId owner = m_hostWidget->GetParentWindowHandle())
    {
        m_editorWindow->SetOwnerHandle(owner);
        m_editorWindow->BringToFront();
    }
}

void CLoadAudioPluginAction::DeleteEditorWindow()
{
    if (!m_editorWindow)
        return;
    // The listeners come off before Destroy, so tearing the window down is not taken for a move or
    // a close by the user. After the reset, OpenEditor builds a new window.
    m_editorWindow->GetUserClosedEvent().RemoveListener(&m_onEditorClosed);
    m_editorWindow->GetPositionChangedEvent().RemoveListener(&m_onEditorMoved);
    m_editorWindow->Destroy();
    m_editorWindow.reset();
}

// When another plug-in takes over, the window is just emptied and keeps its position and show
// state for the successor. Otherwise the window is deleted, its stored position forgotten and the
// show parameter cleared.
void CLoadAudioPluginAction::LetEditorGo(bool replaced)
{
    if (!m_editorWindow)
        return;
    if (replaced)
    {
        m_editorWindow->SetEditor(nullptr, nullptr, nullptr);
        return;
    }
    // Deleted before the parameters are written, so that PlaceEditorWindow finds no window to move
    // when they change.
    DeleteEditorWindow();
    ActionEditor::WriteInGesture(m_editorX, ActionEditor::kNoPosition);
    ActionEditor::WriteInGesture(m_editorY, ActionEditor::kNoPosition);
    OnEditorClosedByUser();
}

// Brings the window in line with the given state without writing the show parameter, unlike
// ShowEditor with updateParameter set.
void CLoadAudioPluginAction::FollowEditor(bool show)
{
    if (show && m_hostWidget)
        OpenEditor(m_hostWidget->GetParentWindowHandle());
    else if (m_editorWindow)
        m_editorWindow->Destroy();
}

} // namespace Morvo::Audio::PluginHost
