#pragma once

#include "gui/events/CForwardingTargets.h"

namespace Morvo::GUI
{
class IWidgetBase;
}

namespace Morvo::DataModel::Controls
{
class CActionControl;
}

namespace Morvo::DataModel::GUIWidgets
{

class CPushableWidgetState;

// Makes a widget a push button that runs an action, inside one gesture of
// the action control: when released over the widget, or on the press when
// so configured. Return runs it too. Leaving with the button held disarms,
// coming back re-arms. Every event then goes on to the handlers. Widget,
// control and state are borrowed and must outlive it. User-interface
// thread only.
class CActionButtonUserControl : public GUI::CMouseTarget
{
public:
    CActionButtonUserControl(GUI::IWidgetBase& widget, Controls::CActionControl& control,
                             CPushableWidgetState& state);
    CActionButtonUserControl(const CActionButtonUserControl&) = delete;
    CActionButtonUserControl& operator=(const CActionButtonUserControl&) = delete;

    GUI::CKeyboardTarget& GetKeyboardPart() { return m_keys; }

    // Return then runs the action on its key down as well.
    void SetExecuteOnMouseDown(bool on) { m_executeOnMouseDown = on; }
    bool IsExecuteOnMouseDown() const { return m_executeOnMouseDown; }
    // A release (`pushed` false) runs the action when `run` is set and the
    // action does not run on the press.
    void SetPushed(bool pushed, bool run);

    void OnLeftButtonDown(GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(GUI::IMouseEvent& event) override;
    void OnMouseEnter(GUI::IMouseEvent& event) override;
    void OnMouseLeave(GUI::IEvent& event) override;

private:
    class CKeys : public GUI::CKeyboardTarget
    {
    public:
        explicit CKeys(CActionButtonUserControl& owner) : m_owner(owner) {}
        void OnKeyDown(GUI::IKeyEvent& event) override;
        void OnKeyUp(GUI::IKeyEvent& event) override;
        bool WantsKey(GUI::IKeyEvent& event) override;

    private:
        CActionButtonUserControl& m_owner;
    };

    void Run();

    GUI::IWidgetBase& m_widget;
    bool m_pushedWhenLeft = false;
    bool m_executeOnMouseDown = false;
    Controls::CActionControl& m_control;
    CPushableWidgetState& m_state;
    CKeys m_keys{*this};
};

} // namespace Morvo::DataModel::GUIWidgets
