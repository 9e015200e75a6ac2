#pragma once

namespace Morvo::Core
{

// A changed-since-last-read flag. Writers set it, the reader that takes the
// value over clears it.
class IDirty
{
public:
    virtual bool IsDirty() const = 0;
    virtual void ClearDirty() = 0;
    virtual void SetDirty() = 0;
    virtual ~IDirty() = default;
};

} // namespace Morvo::Core
