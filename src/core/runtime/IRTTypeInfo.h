#pragma once

namespace Morvo::Runtime
{

// Fixed name and identifier of one data-model interface. The identifier is
// what dynamic objects are asked for; the name labels the kind of an object.
class IRTTypeInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetId() const = 0;
    virtual ~IRTTypeInfo() = default;
};

} // namespace Morvo::Runtime
