#pragma once

namespace Morvo::Runtime
{

// Creates objects by class identifier and interface identifier (GUID texts
// in braces, compared byte for byte). The caller owns a created object and
// releases it through the object's own virtual tear-down.
class IObjectFactory
{
public:
    // Create(classId, classId): only for classes created as themselves.
    virtual void* Create(const char* classId) = 0;
    // The new object's part for the interface, or null for a pair this
    // factory does not make.
    virtual void* Create(const char* classId, const char* interfaceId) = 0;
    virtual ~IObjectFactory() = default;
};

} // namespace Morvo::Runtime
