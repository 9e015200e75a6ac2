#pragma once

#include "gui/widgets/IWindow.h"

namespace Morvo::GUI
{

// A top-level window that makes its own native window.
class ICreatableWindow : public virtual IWindow, public virtual IChildCreate
{
public:
    // True when a native window owned by `owner` was created.
    virtual bool CreateNativeWindow(ws::WindowId owner) = 0;
};

} // namespace Morvo::GUI
