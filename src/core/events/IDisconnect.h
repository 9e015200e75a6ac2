#pragma once

namespace Morvo::Core
{

// An observer that can be detached from what it observes before either goes
// away. Disconnecting fires nothing; a second call does nothing further.
class IDisconnect
{
public:
    virtual void Disconnect() = 0;
    virtual ~IDisconnect() = default;
};

} // namespace Morvo::Core
