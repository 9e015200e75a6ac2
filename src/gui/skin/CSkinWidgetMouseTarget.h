#pragma once

#include "gui/events/CForwardingTargets.h"

namespace Morvo::Core
{
class ICommand;
}

namespace Morvo::AppEngine
{

// The mouse target of a skin widget: a right click, or a left click with
// Control held, runs the skin's right-click action; neither click goes on
// to the handler, every other event does.
class CSkinWidgetMouseTarget : public GUI::CMouseTarget
{
public:
    explicit CSkinWidgetMouseTarget(GUI::IMouseTarget* handler = nullptr) : GUI::CMouseTarget(handler) {}

    // Borrowed; null clears it.
    void SetRightClickAction(Core::ICommand* action) { m_rightClickAction = action; }
    Core::ICommand* GetRightClickAction() const { return m_rightClickAction; }

    void OnLeftClick(GUI::IMouseEvent& event) override;
    void OnRightClick(GUI::IMouseEvent& event) override;

private:
    Core::ICommand* m_rightClickAction = nullptr;
};

} // namespace Morvo::AppEngine
