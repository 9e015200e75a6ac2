/*
 * Keeps a native button in step with an action: the controller's enabled event updates the
 * button's state, its action and description events update the label. The constructor runs both
 * updates once, so the button starts out right without waiting for an event.
 */
#include "controls/widgets/CGUISysActionButton.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUISysActionButton::CGUISysActionButton(IConstAction& action) : m_controller(action)
{
    m_controller.GetEnabledChangedEvent().AddListener(m_enabledListener);
    m_controller.GetActionChangedEvent()->AddListener(m_labelListener);
    // A renamed action renames the button too.
    m_controller.GetDescriptionChangedEvent()->AddListener(m_labelListener);
    OnEnabledChanged();
    OnLabelChanged();
}

CGUISysActionButton::~CGUISysActionButton()
{
    m_controller.GetEnabledChangedEvent().RemoveListener(&m_enabledListener);
    m_controller.GetActionChangedEvent()->RemoveListener(&m_labelListener);
    m_controller.GetDescriptionChangedEvent()->RemoveListener(&m_labelListener);
}

void CGUISysActionButton::OnLabelChanged()
{
    // Read through the controller each time, so a newly connected action shows its own name; a
    // null name gives an empty label.
    const char* name = m_controller.GetAction()->GetInfo().GetName();
    SetText(name ? name : "");
}

void CGUISysActionButton::OnClicked()
{
    if (m_controller.IsEnabled())
        m_controller.GetAction()->Execute();
}

} // namespace Morvo::DataModel::GUIWidgets
