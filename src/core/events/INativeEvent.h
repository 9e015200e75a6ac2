#pragma once

#include "ws/types.h"

#include <cstdint>

namespace Morvo::GUI
{

// The native window message behind a GUI event: the message as the window
// procedure received it and the answer it will return. Parameters and the
// result are pointer-sized, as they may carry addresses.
class INativeEvent
{
public:
    virtual uint32_t GetMessage() const = 0;
    virtual uintptr_t GetWParam() const = 0;
    virtual intptr_t GetLParam() const = 0;
    virtual ws::WindowId GetWindowHandle() const = 0;
    virtual intptr_t GetResult() const = 0;
    virtual void SetResult(intptr_t result) = 0;
    virtual ~INativeEvent() = default;
};

// The 16-bit halves of a parameter are taken from its low 32 bits.
inline uint16_t LowWord(uintptr_t value)
{
    return uint16_t(value & 0xFFFF);
}

inline uint16_t HighWord(uintptr_t value)
{
    return uint16_t((value >> 16) & 0xFFFF);
}

} // namespace Morvo::GUI
