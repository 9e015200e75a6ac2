#pragma once

#include "gui/menus/CMenuBase.h"

#include "core/containers/C2DGeometry.h"

namespace Morvo::GUI
{

class IObject;

// A menu shown at a point, reporting the chosen item.
class CPopupMenu : public CMenuBase
{
public:
    CPopupMenu();
    // The chosen item's position in the menu that holds it (after its
    // action ran), or -1.
    virtual int TrackPopup(ws::WindowId window, const Core::C2DPoint& screen);
    virtual int Popup(const IObject& object, const Core::C2DPoint& screen);
};

// A named menu, for a menu bar.
class CMenu : public CMenuBase
{
public:
    explicit CMenu(const char* name);
};

} // namespace Morvo::GUI
