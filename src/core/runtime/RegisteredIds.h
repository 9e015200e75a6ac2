#pragma once

// The class and interface identifiers of every registered (class, interface)
// pair. They are stored in presets, states and clipboard data as the "type"
// of typed objects, so every text here is part of the file formats and is
// reproduced byte for byte, letter case included.

namespace Morvo::Runtime::InterfaceIds
{
} // namespace Morvo::Runtime::InterfaceIds

namespace Morvo::Runtime::ClassIds
{
// Classes created as themselves (interface identifier = class identifier).
inline constexpr char CDataBuffer[] = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
} // namespace Morvo::Runtime::ClassIds
