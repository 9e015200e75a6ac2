#pragma once

#include <cstdint>

namespace Morvo::Graphics
{

// How a line of text sits in its box. The flags travel with the record;
// no drawing reads them.
struct CTextFormat
{
    static constexpr uint8_t kDefaultFlags = 0x01;

    uint8_t flags = kDefaultFlags;
    int verticalAlignment = 1;   // 0 top, 1 centre, 2 bottom
    int horizontalAlignment = 1; // 0 left, 1 centre, 2 right
    double rotation = 0;         // degrees, counter-clockwise on screen

    bool operator==(const CTextFormat&) const = default;
};

} // namespace Morvo::Graphics
