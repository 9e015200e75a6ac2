#pragma once

namespace Morvo::Core
{

// Release only: lets an owner that keeps IDestroy pointers own objects of
// any type (see TDestroyAdapter).
class IDestroy
{
public:
    virtual ~IDestroy() = default;
};

} // namespace Morvo::Core
