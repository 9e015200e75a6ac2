/*
 * Creates a popup's window and shows it at a place given relative to the widget that opens it.
 */
#include "controls/widgets/FineEditPopupOpening.h"

#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "gui/widgets/WindowFunctions.h"
#include "gui/windows/CWindow.h"

namespace Morvo::DataModel::GUIWidgets
{

bool ShowFineEditPopup(GUI::CWindow& popup, const GUI::ILightWidget& opener, const Core::C2DPoint* point)
{
    const ws::WindowId owner = opener.GetParentWindowHandle();
    // Hidden until it is placed, so that it does not appear elsewhere first.
    popup.SetVisible(false);
    if (!popup.CreateNativeWindow(owner))
        return false;
    Core::C2DPoint at = point ? *point : Core::C2DPoint();
    if (const GUI::IWidget* host = opener.GetHost())
    {
        const Core::C2DPoint widget = opener.GetWindowPosition();
        // Point (5, 8) in an opener at (100, 40) becomes (105, 48) in the host, which is then
        // converted to the screen.
        at = GUI::ClientToScreenPoint(host->GetHandle(), Core::C2DPoint(at.x + widget.x, at.y + widget.y));
    }
    popup.SetPosition(at);
    popup.BringToFront();
    popup.SetVisible(true);
    return true;
}

} // namespace Morvo::DataModel::GUIWidgets
