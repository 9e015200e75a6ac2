#pragma once

namespace Morvo::Containers
{

// Read-only map from attribute name to text (names compared exactly).
class IConstNamedAttributes
{
public:
    // The text stored under `name`, owned by the map; null when absent or
    // when `name` is null.
    virtual const char* GetValue(const char* name) const = 0;
    virtual ~IConstNamedAttributes() = default;
};

class INamedAttributes : public virtual IConstNamedAttributes
{
public:
    // Stores a copy of `value` under `name`, replacing an existing value; a
    // null name does nothing and a null value removes the name.
    virtual void SetValue(const char* name, const char* value) = 0;
};

} // namespace Morvo::Containers
