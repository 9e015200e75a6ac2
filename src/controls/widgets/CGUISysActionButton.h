#pragma once

#include "controls/controllers/CActionControl.h"

#include "gui/controls/CButton.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// A native push button that runs an action of the model and shows its
// name; enabled exactly while the action is. The action is borrowed as by
// the action control. User-interface thread only.
class CGUISysActionButton : public GUI::Widgets::CButton
{
public:
    explicit CGUISysActionButton(IConstAction& action);
    ~CGUISysActionButton() override;

    // A disabled action runs nothing.
    void OnClicked() override;

    Controls::CActionControl& GetController() { return m_controller; }

private:
    void OnEnabledChanged() { SetEnabled(m_controller.IsEnabled()); }
    void OnLabelChanged();

    Controls::CActionControl m_controller;
    Core::TCommand<CGUISysActionButton> m_enabledListener{this, &CGUISysActionButton::OnEnabledChanged};
    Core::TCommand<CGUISysActionButton> m_labelListener{this, &CGUISysActionButton::OnLabelChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
