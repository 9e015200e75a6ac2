#pragma once

namespace Morvo::GUI
{

// Hears every click of a check box.
class IButtonEventsHandler
{
public:
    virtual void OnClicked() = 0;
    virtual ~IButtonEventsHandler() = default;
};

} // namespace Morvo::GUI
