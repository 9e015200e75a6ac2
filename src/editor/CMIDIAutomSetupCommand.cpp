/*
 * Runs a popup menu for one controller setting and applies the chosen item: learn, unlearn,
 * automation or a settings window. Execute brackets the menu and the action it leads to in one
 * capture. The learner and the setup window are built on demand and kept in members between runs.
 * Learn, automation and the first touch of a control in the window also set the optional defaults
 * flag to false.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "core/events/ICapture.h"
#include "editor/settings/CGUIControlSetupDialog.h"
#include "gui/menus/CMenu.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/midi/CMIDILearner.h"
#include "plugin/midi/IMIDICCSetting.h"

namespace Morvo::Audio::Plugin
{

namespace
{
// The values are item positions in the order Execute adds them. Counting starts at 0, so
// kAutomationItem is 2 and belongs to the third AddItem. Change both lists together.
enum EMenuItem
{
    kLearnItem,
    kUnlearnItem,
    kAutomationItem,
    kControlSettingsItem,
    kAllControlsItem,
};
} // namespace

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::CMIDIAutomSetupCommand(
    GUI::IObject* owner, IMIDICCSetting* setting, const IConstMIDICCMessage* lastMessage,
    const DataModel::Objects::IConstParamInfo* description, Core::ICapture* capture,
    Core::ICommand* changeListener, Core::TIValue<bool>* defaultsFlag, Core::ICommand* allControlsCommand,
    bool automationAvailable)
    : m_owner(owner), m_setting(setting), m_lastMessage(lastMessage), m_description(description),
      m_capture(capture), m_defaultsFlag(defaultsFlag), m_automationAvailable(automationAvailable),
      m_changeListener(changeListener), m_allControlsCommand(allControlsCommand),
      m_editBeganCommand(this, &CMIDIAutomSetupCommand::OnEditBegan)
{
    m_setting->GetChangedEvent()->AddListener(m_changeListener);
    if (m_defaultsFlag)
        m_defaultsFlag->GetValueChangedEvent()->AddListener(m_changeListener);
}

CAudioPluginSkinGUI::CMIDIAutomSetupCommand::~CMIDIAutomSetupCommand()
{
    // Detached before the window is torn down, so that closing it cannot call OnEditBegan on a
    // half-destroyed command.
    if (m_setupWindow)
        m_setupWindow->GetEditBeganEvent().RemoveListener(&m_editBeganCommand);
    m_learner.reset();
    m_setupWindow.reset();
    m_setting->GetChangedEvent()->RemoveListener(m_changeListener);
    if (m_defaultsFlag)
        m_defaultsFlag->GetValueChangedEvent()->RemoveListener(m_changeListener);
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::Execute()
{
    // The capture stays open while the menu is up, because Popup returns only with the choice. The
    // inner block destroys the menu before EndCapture.
    m_capture->BeginCapture();
    {
        GUI::CPopupMenu menu;
        menu.AddItem("MIDI Learn", nullptr);
        menu.AddItem("MIDI Unlearn", nullptr);
        menu.AddItem("Enable Automation", nullptr);
        menu.AddItem("Control Settings...", nullptr);
        menu.AddItem("All Controls Settings...", nullptr);
        menu.SetItemChecked(kLearnItem, m_learner != nullptr);
        menu.SetItemChecked(kAutomationItem, m_setting->IsAutomationEnabled());
        menu.SetItemEnabled(kAutomationItem, m_automationAvailable);

        const Core::C2DPoint at = GUI::GetMouseScreenPosition();
        switch (menu.Popup(*m_owner, at))
        {
        // This item is a toggle: choosing it while a learner exists drops the learner and leaves
        // the setting as it is.
        case kLearnItem:
            if (m_learner)
            {
                m_learner.reset();
                break;
            }
            m_learner = std::make_unique<CMIDILearner>(m_lastMessage, m_setting, false);
            m_learner->SetEnabled(true);
            ClearDefaultsFlag();
            m_setting->SetMidiEnabled(true);
            break;
        case kUnlearnItem:
            // Dropping the learner also removes the check mark, which the menu derives from
            // m_learner.
            m_learner.reset();
            m_setting->SetMidiEnabled(false);
            break;
        case kAutomationItem:
            ClearDefaultsFlag();
            m_setting->SetAutomationEnabled(!m_setting->IsAutomationEnabled());
            break;
        case kControlSettingsItem:
            OpenSetupWindow(at);
            break;
        case kAllControlsItem:
            if (m_allControlsCommand)
                m_allControlsCommand->Execute();
            break;
        default: // dismissed
            break;
        }
    }
    m_capture->EndCapture();
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::OnEditBegan()
{
    // Without a flag there is nothing to change, so no empty capture is opened.
    if (!m_defaultsFlag)
        return;
    m_capture->BeginCapture();
    m_defaultsFlag->SetValue(false);
    m_capture->EndCapture();
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::ClearDefaultsFlag()
{
    if (m_defaultsFlag)
        m_defaultsFlag->SetValue(false);
}

void CAudioPluginSkinGUI::CMIDIAutomSetupCommand::OpenSetupWindow(const Core::C2DPoint& at)
{
    // The dialog object is built once and outlives its native window. Reopening only creates the
    // window again, so the edit listener is added a single time.
    if (!m_setupWindow)
    {
        m_setupWindow = std::make_unique<CGUIControlSetupDialog>(m_setting, m_lastMessage, m_description,
                                                                 m_capture, m_automationAvailable);
        m_setupWindow->GetEditBeganEvent().AddListener(m_editBeganCommand);
    }
    if (!m_setupWindow->IsCreated())
    {
        // Kept hidden until it has been moved to the given point. If Create fails, the object
        // stays and the next call tries again.
        m_setupWindow->SetVisible(false);
        if (!m_setupWindow->Create(GUI::LookupOrCreateWidget(m_owner->GetParentWindowHandle())))
            return;
    }
    m_setupWindow->BringToFront();
    m_setupWindow->SetPosition(at);
    m_setupWindow->SetVisible(true);
}

} // namespace Morvo::Audio::Plugin
