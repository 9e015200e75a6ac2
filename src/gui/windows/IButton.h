#pragma once

#include "gui/widgets/IWidget.h"

namespace Morvo::GUI
{

// A push button: what a window's default-button handling needs of it.
class IButton : public virtual IWidget
{
public:
    // Sets or clears the default-button look.
    virtual void SetDefault(bool isDefault) = 0;
    virtual void Click() = 0;
};

} // namespace Morvo::GUI
