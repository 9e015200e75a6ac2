#pragma once

#include "core/events/IEventProvider.h"

namespace Morvo::DataModel
{

// The reversal flag of parameter links and connections; what reversed means
// is the implementer's.
class IReverse
{
public:
    virtual void SetReversed(bool reversed) = 0;
    virtual bool IsReversed() const = 0;
    // Fired after the flag changed; valid as long as the object.
    virtual Core::IEventProvider& GetReversedChangedEvent() = 0;
    virtual ~IReverse() = default;
};

} // namespace Morvo::DataModel
