#pragma once

#include "controls/controllers/CParamControl.h"

#include "gui/controls/CButton.h"
#include "gui/controls/IButtonEventsHandler.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// A native check box that shows its parameter as on above position 0.5 and
// sets position 1 or 0 when clicked, in one gesture. User-interface thread
// only.
class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUISysParamCheckBox(ICaptureParam& param);
    ~CGUISysParamCheckBox() override;

    GUI::IButtonEventsHandler* GetEventsHandler() override { return &m_eventsHandler; }
    // Brings the check state to the parameter's, then redraws.
    void InvalidateAll() override;

    Controls::CParamControl& GetController() { return m_controller; }

private:
    class CGUISysParamCheckBoxEventsHandler : public GUI::IButtonEventsHandler
    {
    public:
        explicit CGUISysParamCheckBoxEventsHandler(CGUISysParamCheckBox& owner) : m_owner(owner) {}
        void OnClicked() override;

    private:
        CGUISysParamCheckBox& m_owner;
    };

    void OnPositionChanged() { InvalidateAll(); }

    Controls::CParamControl m_controller;
    Core::TCommand<CGUISysParamCheckBox> m_positionListener{this, &CGUISysParamCheckBox::OnPositionChanged};
    CGUISysParamCheckBoxEventsHandler m_eventsHandler{*this};
};

} // namespace Morvo::DataModel::GUIWidgets
