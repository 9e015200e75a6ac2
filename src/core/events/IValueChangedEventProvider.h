#pragma once

namespace Morvo::Core
{

class IEventProvider;

// An observable value's change event; valid as long as the value.
class IValueChangedEventProvider
{
public:
    virtual IEventProvider* GetValueChangedEvent() const = 0;
    virtual ~IValueChangedEventProvider() = default;
};

} // namespace Morvo::Core
