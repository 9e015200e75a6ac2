#pragma once

#include "gui/events/CForwardingTargets.h"

namespace Morvo::GUI
{
class ILightWidget;
}

namespace Morvo::DataModel::Controls
{
class IParamControl;
}

namespace Morvo::DataModel::GUIWidgets
{

class CPushableWidgetState;

// Makes a widget a momentary switch: its parameter sits at position 1
// while the left button, Return, an arrow or a page key holds it, and goes
// back to 0 on release, all in one gesture. Leaving with the button held
// releases, coming back presses again. Every event then goes on to the
// handlers. Widget, control and state are borrowed and must outlive it.
// User-interface thread only.
class CToggleSwitchUserControl : public GUI::CMouseTarget
{
public:
    CToggleSwitchUserControl(GUI::ILightWidget& widget, Controls::IParamControl& control,
                             CPushableWidgetState& state);
    CToggleSwitchUserControl(const CToggleSwitchUserControl&) = delete;
    CToggleSwitchUserControl& operator=(const CToggleSwitchUserControl&) = delete;

    GUI::CKeyboardTarget& GetKeyboardPart() { return m_keys; }
    bool IsPressed() const { return m_pressed; }
    void SetPressed(bool pressed);

    void OnLeftButtonDown(GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(GUI::IMouseEvent& event) override;
    void OnMouseEnter(GUI::IMouseEvent& event) override;
    void OnMouseLeave(GUI::IEvent& event) override;

private:
    class CKeys : public GUI::CKeyboardTarget
    {
    public:
        explicit CKeys(CToggleSwitchUserControl& owner) : m_owner(owner) {}
        void OnKeyDown(GUI::IKeyEvent& event) override;
        void OnKeyUp(GUI::IKeyEvent& event) override;
        bool WantsKey(GUI::IKeyEvent& event) override;

    private:
        CToggleSwitchUserControl& m_owner;
    };

    GUI::ILightWidget& m_widget;
    bool m_pressed = false;
    bool m_pressedWhenLeft = false;
    Controls::IParamControl& m_control;
    CPushableWidgetState& m_state;
    CKeys m_keys{*this};
};

} // namespace Morvo::DataModel::GUIWidgets
