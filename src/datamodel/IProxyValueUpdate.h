#pragma once

namespace Morvo::DataModel
{

// The update side of a proxy that mirrors a capture object owned elsewhere.
class IProxyValueUpdate
{
public:
    // Takes the source's value over and announces it when it is new.
    virtual void UpdateValue() = 0;
    // While disabled, the mirrored value stays frozen and a reported change
    // of the source is kept for later.
    virtual void EnableUpdates(bool enable) = 0;
    virtual ~IProxyValueUpdate() = default;
};

} // namespace Morvo::DataModel
