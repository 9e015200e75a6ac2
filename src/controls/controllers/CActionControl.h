#pragma once

#include "core/events/CCapture.h"
#include "core/events/CEventProvider.h"
#include "core/events/IEnable.h"
#include "core/events/TCommand.h"
#include "core/events/TIConnect.h"
#include "datamodel/binding/IConstAction.h"

namespace Morvo::DataModel::Controls
{

// Binds a widget to an action: follows the action's enabled state and
// description and keeps the widget's own press gesture (the CCapture part).
// The action is borrowed and must outlive the control or be replaced first.
// User-interface thread only.
class CActionControl : public Core::CCapture,
                       public virtual Core::TIConnect<IConstAction>,
                       public virtual Core::IConstEnable
{
public:
    explicit CActionControl(IConstAction& action);
    CActionControl(const CActionControl&) = delete;
    CActionControl& operator=(const CActionControl&) = delete;
    ~CActionControl() override;

    void Connect(IConstAction& action) override { SetAction(&action); }
    // Moves the listeners to `action` (null is refused: the binding stays),
    // then fires action-changed, enabled-changed when the enabled state
    // differs from the old action's, and description-changed.
    void SetAction(IConstAction* action);

    // The action's state; the event re-fires the action's.
    bool IsEnabled() const override { return m_action->IsEnabled(); }
    Core::IEventProvider& GetEnabledChangedEvent() override
    {
        return m_enabledChanged;
    }

    // Never null.
    IConstAction* GetAction() const { return m_action; }
    Core::IEventProvider* GetActionChangedEvent() { return &m_actionChanged; }
    // Re-fires the action description's event.
    Core::IEventProvider* GetDescriptionChangedEvent()
    {
        return &m_descriptionChanged;
    }

private:
    void OnEnabledChanged() { m_enabledChanged.Notify(); }
    void OnDescriptionChanged() { m_descriptionChanged.Notify(); }

    Core::TCommand<CActionControl> m_enabledListener;
    Core::TCommand<CActionControl> m_descriptionListener;
    IConstAction* m_action = nullptr;
    Core::CEventProvider m_actionChanged;
    Core::CEventProvider m_enabledChanged;
    Core::CEventProvider m_descriptionChanged;
};

} // namespace Morvo::DataModel::Controls
