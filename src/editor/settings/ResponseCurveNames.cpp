/*
 * Turns a list position into a curve name, reading one shared table from either end.
 */
#include "editor/settings/ResponseCurveNames.h"

namespace Morvo::Audio::Plugin
{

const char* const kResponseCurveNames[kResponseCurveCount] = {
    "Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",   "Linear",
    "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5",
};

const char* ResponseCurveListName(int item, bool reversed)
{
    if (item < 0 || item >= kResponseCurveCount)
        return "";
    // Reversed, item 0 reads index 12, "Slow 5", while item 6 stays "Linear".
    return kResponseCurveNames[reversed ? kResponseCurveCount - 1 - item : item];
}

} // namespace Morvo::Audio::Plugin
