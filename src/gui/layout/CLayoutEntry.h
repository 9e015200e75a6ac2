#pragma once

#include "gui/layout/CLayoutOptions.h"

namespace Morvo::Layout
{

class ILayoutCell;

// One child of a group or of a table row: the cell (borrowed unless owned)
// and the group's own copy of its options, which the child points to while
// it is in the group.
struct CLayoutEntry
{
    CLayoutEntry(ILayoutCell* cell, const CLayoutOptions& options, bool owned)
        : cell(cell), options(options), owned(owned)
    {
    }
    CLayoutEntry(const CLayoutEntry&) = delete;
    CLayoutEntry& operator=(const CLayoutEntry&) = delete;

    ILayoutCell* cell;
    CLayoutOptions options;
    bool owned;
};

} // namespace Morvo::Layout
