/*
 * Passes the events of one bound action on as the control's own. SetAction does all the binding:
 * the constructor runs it first, so an action is bound from then on, and the destructor takes both
 * listeners off whichever action was bound last.
 */
#include "controls/controllers/CActionControl.h"

#include <cassert>

namespace Morvo::DataModel::Controls
{

CActionControl::CActionControl(IConstAction& action)
    : m_enabledListener(this, &CActionControl::OnEnabledChanged),
      m_descriptionListener(this, &CActionControl::OnDescriptionChanged)
{
    SetAction(&action);
}

CActionControl::~CActionControl()
{
    m_action->GetEnabledChangedEvent().RemoveListener(&m_enabledListener);
    m_action->GetInfo().GetEventProvider().RemoveListener(
        &m_descriptionListener);
}

void CActionControl::SetAction(IConstAction* action)
{
    assert(action && "an action control needs an action; bind a placeholder "
                     "until the real one exists");
    if (!action)
        return;
    // With no action before, the widget counted as enabled.
    const bool wasEnabled = m_action ? IsEnabled() : true;
    if (m_action)
    {
        m_action->GetEnabledChangedEvent().RemoveListener(&m_enabledListener);
        m_action->GetInfo().GetEventProvider().RemoveListener(
            &m_descriptionListener);
    }
    // From here on IsEnabled asks the new action, which is why the old state had to be read above.
    m_action = action;
    m_action->GetEnabledChangedEvent().AddListener(m_enabledListener);
    m_action->GetInfo().GetEventProvider().AddListener(m_descriptionListener);
    // Fired only after the new action is fully bound, so a listener that calls GetAction gets the
    // new one.
    m_actionChanged.Notify();
    if (m_action->IsEnabled() != wasEnabled)
        m_enabledChanged.Notify();
    m_descriptionChanged.Notify();
}

} // namespace Morvo::DataModel::Controls
