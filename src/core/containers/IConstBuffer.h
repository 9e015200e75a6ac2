#pragma once

#include <cstddef>

namespace Morvo::Core
{

// A read-only block of bytes handed to a caller, who releases it. The bytes
// stay valid for as long as the buffer lives.
class IConstBuffer
{
public:
    // Null for an empty block.
    virtual const void* GetData() const = 0;
    virtual size_t GetSize() const = 0;
    virtual ~IConstBuffer() = default;
};

} // namespace Morvo::Core
