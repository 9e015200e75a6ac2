#pragma once

#include "core/events/IEventProvider.h"

namespace Morvo::DataModel
{

// Read-only view of a named, described object. The event provider announces
// changes of the description; listeners are borrowed and connected by
// whoever reads the description.
class IConstObjectInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetComment() const = 0;
    virtual Core::IEventProvider& GetEventProvider() const = 0;
    virtual ~IConstObjectInfo() = default;
};

} // namespace Morvo::DataModel
