#pragma once

namespace Morvo::Core
{

// An object that brings what it shows up to date with what it follows (a
// controller re-reading its parameter); listeners of the followed object run
// it.
class IUpdate
{
public:
    virtual void Update() = 0;
    virtual ~IUpdate() = default;
};

} // namespace Morvo::Core
