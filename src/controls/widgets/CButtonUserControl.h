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

// Makes a widget a push button that advances its parameter by one position
// per click, wrapping to the first after the last while looping. A click
// steps only when released over the widget; a right click or a click with
// the reset key resets; Return, the arrows and the page keys step when
// released, "d" resets. Each change is one gesture of the control; every
// event then goes on to the handlers. Widget, control and state are
// borrowed and must outlive it. User-interface thread only.
class CButtonUserControl : public GUI::CMouseTarget
{
public:
    CButtonUserControl(GUI::ILightWidget& widget, Controls::IParamControl& control,
                       CPushableWidgetState& state);
    CButtonUserControl(const CButtonUserControl&) = delete;
    CButtonUserControl& operator=(const CButtonUserControl&) = delete;

    GUI::CKeyboardTarget& GetKeyboardPart() { return m_keys; }

    void SetLoop(bool loop) { m_loop = loop; }
    bool IsLoop() const { return m_loop; }
    // 0 Alt (the default), 1 Shift, 2 Control.
    void SetResetModifierKey(int key) { m_resetKey = key; }
    // Opens the gesture when pushed; on release steps when asked and closes
    // it.
    void SetPushed(bool pushed, bool step);

    void OnLeftButtonDown(GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(GUI::IMouseEvent& event) override;
    void OnRightButtonDown(GUI::IMouseEvent& event) override;
    void OnRightButtonUp(GUI::IMouseEvent& event) override;
    void OnMouseEnter(GUI::IMouseEvent& event) override;
    void OnMouseLeave(GUI::IEvent& event) override;

private:
    class CKeys : public GUI::CKeyboardTarget
    {
    public:
        explicit CKeys(CButtonUserControl& owner) : m_owner(owner) {}
        void OnKeyDown(GUI::IKeyEvent& event) override;
        void OnKeyUp(GUI::IKeyEvent& event) override;
        bool WantsKey(GUI::IKeyEvent& event) override;

    private:
        CButtonUserControl& m_owner;
    };

    void Press(GUI::IMouseEvent& event);
    void Release(GUI::IMouseEvent& event);
    void Reset();
    void Step();

    GUI::ILightWidget& m_widget;
    bool m_pushedWhenLeft = false;
    Controls::IParamControl& m_control;
    CPushableWidgetState& m_state;
    bool m_loop = true;
    int m_resetKey = 0;
    CKeys m_keys{*this};
};

} // namespace Morvo::DataModel::GUIWidgets
