#pragma once

namespace Morvo::Core
{

// A lock that can be taken and released; whether it is re-entrant is the
// implementation's business.
class ILock
{
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual ~ILock() = default;
};

} // namespace Morvo::Core
