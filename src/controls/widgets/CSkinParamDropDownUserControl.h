#pragma once

#include "gui/events/CForwardingTargets.h"

namespace Morvo::DataModel::Controls
{
class CParamControl;
}

namespace Morvo::DataModel::GUIWidgets
{

// The parameter side of a menu button, in front of its action button
// controller: a right click resets, "+" and "-" step towards the larger and
// smaller value, the arrows step (up and left down, down and right up),
// "d" resets. A step's gesture lasts until the key is released. Every event
// then goes on to the handlers. The control is borrowed and must outlive
// it. User-interface thread only.
class CSkinParamDropDownUserControl : public GUI::CMouseTarget
{
public:
    explicit CSkinParamDropDownUserControl(Controls::CParamControl& control);
    CSkinParamDropDownUserControl(const CSkinParamDropDownUserControl&) = delete;
    CSkinParamDropDownUserControl& operator=(const CSkinParamDropDownUserControl&) = delete;

    GUI::CKeyboardTarget& GetKeyboardPart() { return m_keys; }
    // Moves by `count` positions of the mapping; opens a gesture the next
    // key up closes.
    void Step(int count);

    void OnRightClick(GUI::IMouseEvent& event) override;

private:
    class CKeys : public GUI::CKeyboardTarget
    {
    public:
        explicit CKeys(CSkinParamDropDownUserControl& owner) : m_owner(owner) {}
        void OnKeyDown(GUI::IKeyEvent& event) override;
        void OnKeyUp(GUI::IKeyEvent& event) override;
        bool WantsKey(GUI::IKeyEvent& event) override;

    private:
        CSkinParamDropDownUserControl& m_owner;
    };

    Controls::CParamControl& m_control;
    bool m_stepping = false;
    CKeys m_keys{*this};
};

} // namespace Morvo::DataModel::GUIWidgets
