#pragma once

namespace Morvo::DataModel::GUIWidgets
{

// The most positions a menu or a list shows, one item each: an integer
// parameter's range from a skin could ask for millions.
inline constexpr int kMaxListedPositions = 4096;

} // namespace Morvo::DataModel::GUIWidgets
