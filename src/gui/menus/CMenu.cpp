/*
 * Creates the two kinds of native menu and runs a popup as one call: it shows the menu, takes the
 * resulting command out of the window's queue and runs the item's action before returning.
 */
#include "gui/menus/CMenu.h"

#include "gui/widgets/IObject.h"

#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/ui.h"

namespace Morvo::GUI
{

namespace
{

// TPM_RIGHTBUTTON.
constexpr uint32_t kRightButton = 0x0002;

} // namespace

CPopupMenu::CPopupMenu() : CMenuBase(ws::create_menu(true), nullptr) {}

int CPopupMenu::TrackPopup(ws::WindowId window, const Core::C2DPoint& screen)
{
    ws::track_popup(GetHandle(), kRightButton, ws::Point{screen.x, screen.y}, window);
    ws::Message message;
    // Both ends of the range are menu_command, so other messages stay queued; finding none gives
    // -1.
    if (!ws::peek(message, window, ws::msg::menu_command, ws::msg::menu_command, ws::Take::remove))
        return -1;
    if (message.window == window)
        if (const int position = HandleMenuCommand(message); position != -1)
            return position;
    // A command that no record answers for still goes to its window.
    ws::dispatch(message);
    return -1;
}

int CPopupMenu::Popup(const IObject& object, const Core::C2DPoint& screen)
{
    return TrackPopup(object.GetParentWindowHandle(), screen);
}

CMenu::CMenu(const char* name) : CMenuBase(ws::create_menu(false), name) {}

} // namespace Morvo::GUI
