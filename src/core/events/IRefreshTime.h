#pragma once

namespace Morvo::Core
{

// The period of an object that works on a timer.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(int ms) = 0;
    virtual int GetRefreshTime() const = 0;
    virtual ~IRefreshTime() = default;
};

} // namespace Morvo::Core
