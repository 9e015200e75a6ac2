#pragma once

namespace Morvo::Audio::Plugin
{

// The response curves as the settings windows name them, one per curve
// value 0..12.
inline constexpr int kResponseCurveCount = 13;
extern const char* const kResponseCurveNames[kResponseCurveCount];

// The name of list item `item`. Output-side lists show the curves in
// reverse order, so that their first item is the last curve.
const char* ResponseCurveListName(int item, bool reversed);

} // namespace Morvo::Audio::Plugin
