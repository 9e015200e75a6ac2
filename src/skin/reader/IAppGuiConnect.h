#pragma once

#include "skin/reader/IAppModelConnect.h"

namespace Morvo::AppEngine
{

// How a program-defined widget asks the widget that shows it to repaint.
class IAppGuiNotifier
{
public:
    // The rectangle in the widget's own coordinates.
    virtual void Invalidate(int x, int y, int width, int height) = 0;
    virtual ~IAppGuiNotifier() = default;
};

// The model connection of a program-defined widget: the model's objects as
// for a custom action, and the notifier of the widget that shows it. Given
// for the duration of one connect only.
class IAppGuiConnect : public virtual IAppModelConnect
{
public:
    // Null when the connection serves no widget.
    virtual IAppGuiNotifier* GetGuiNotifier() = 0;
};

} // namespace Morvo::AppEngine
