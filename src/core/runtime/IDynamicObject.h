#pragma once

namespace Morvo::Runtime
{

// An object that hands out the interfaces it aggregates by type identifier
// (a GUID text in braces); null when it has none under that identifier.
class IDynamicObject
{
public:
    virtual const IDynamicObject* GetInterface(const char* typeId) const = 0;
    virtual IDynamicObject* GetInterface(const char* typeId) = 0;
    virtual ~IDynamicObject() = default;
};

} // namespace Morvo::Runtime
