#pragma once

#include "core/events/IEventProvider.h"

namespace Morvo::Core
{

class IConstEnable
{
public:
    virtual bool IsEnabled() const = 0;
    // Fired after the enabled state changed.
    virtual IEventProvider& GetEnabledChangedEvent() = 0;
    virtual ~IConstEnable() = default;
};

class IEnable : public virtual IConstEnable
{
public:
    virtual void SetEnabled(bool enabled) = 0;
};

} // namespace Morvo::Core
