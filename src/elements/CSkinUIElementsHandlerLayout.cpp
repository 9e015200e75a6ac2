// The layout elements: groups, tables and table rows, each a cell that
// holds the cells of the elements inside it.
#include "elements/CSkinUIElementsHandler.h"

#include "core/log/IMessageLog.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CTableLayoutCell.h"
#include "gui/skin/ISkinUI.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// A dimension given by the element is its preferred size; an absent one
// follows the content.
void ApplyGivenSize(Layout::CBaseGroupLayoutCell& cell, const IConstNamedAttributes& attributes)
{
    // A written width of -1 reads the same as no width, because -1 is the value that stands for an
    // absent attribute here.
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    // Width and height are fixed independently: width="200" without a height fixes the width,
    // leaves the height free, and gives a preferred size of (200, 0).
    cell.SetFixedWidth(width != -1);
    cell.SetFixedHeight(height != -1);
    // The layout gives a dimension that is not automatic its preferred size.
    cell.SetPreferredSize(Core::C2DSize(width == -1 ? 0 : width, height == -1 ? 0 : height));
    // Unlike the preferred size, this size keeps the -1 of an absent dimension, so width="200"
    // alone passes (200, -1).
    cell.SetSize(Core::C2DSize(width, height));
}

// A height ending in '%' goes to relativeHeight as a fraction, and other text goes to fixedHeight
// as a whole number. A percentage read as 25 is stored as 0.25. Without a height, both fields keep
// the values a new CRowSpec has.
Layout::CTableLayoutCell::CRowSpec ReadRowSpec(const IConstNamedAttributes& attributes)
{
    Layout::CTableLayoutCell::CRowSpec row;
    if (const char* height = attributes.GetValue("height"))
    {
        // The length is tested before the last character is read, since an empty height would
        // otherwise index before the start of the string. Empty text falls through to the fixed
        // branch.
        const size_t length = std::strlen(height);
        if (length && height[length - 1] == '%')
        {
            // NaN is the fallback because no number written in a skin can be confused with it, as
            // 0 or -1 could. The finite test then leaves relativeHeight untouched.
            const double percent =
                GetDoubleAttribute(attributes, "height", std::numeric_limits<double>::quiet_NaN());
            if (std::isfinite(percent))
                row.relativeHeight = static_cast<float>(percent / 100.0);
        }
        else
            row.fixedHeight = GetIntAttribute(attributes, "height", -1);
    }
    // The flex is read whatever the height was, so one row can carry both.
    row.flex = static_cast<float>(GetDoubleAttribute(attributes, "flex", 0.0));
    return row;
}

} // namespace

bool CSkinUIElementsHandler::OnColumn(const IConstNamedAttributes& attributes)
{
    return OpenGroupCell(attributes, Layout::kLayoutVertical);
}

bool CSkinUIElementsHandler::OnRow(const IConstNamedAttributes& attributes)
{
    return OpenGroupCell(attributes, Layout::kLayoutHorizontal);
}

bool CSkinUIElementsHandler::OnLayerStack(const IConstNamedAttributes& attributes)
{
    return OpenGroupCell(attributes, Layout::kLayoutStack);
}

bool CSkinUIElementsHandler::OnCell(const IConstNamedAttributes& attributes)
{
    // A missing or unknown layout_type keeps the vertical layout, so such a cell goes through the
    // same call as OnColumn.
    int type = Layout::kLayoutVertical;
    if (AttributeEquals(attributes, "layout_type", "row"))
        type = Layout::kLayoutHorizontal;
    else if (AttributeEquals(attributes, "layout_type", "layer_stack"))
        type = Layout::kLayoutStack;
    return OpenGroupCell(attributes, type);
}

bool CSkinUIElementsHandler::OpenGroupCell(const IConstNamedAttributes& attributes, int type)
{
    PushTextStyle(attributes, false);
    // The common margin is the fallback for both directions: margin="4" with h_margin="10" gives
    // 10 horizontally and 4 vertically.
    const int margin = GetIntAttribute(attributes, "margin", 0);
    auto* cell = new Layout::CGroupLayoutCell(
        GetIntAttribute(attributes, "width", 0), GetIntAttribute(attributes, "height", 0),
        GetIntAttribute(attributes, "h_margin", margin), GetIntAttribute(attributes, "v_margin", margin),
        GetIntAttribute(attributes, "spacing", 0), static_cast<Layout::ELayoutType>(type));
    // The result is kept instead of returned at once, so that a refused attribute still leaves the
    // cell sized and placed. For the same reason AddCellToContainer stands first in the final
    // expression: with the operands swapped, a false result would skip it and the new cell would
    // have no container.
    const bool applied = ApplyGroupLayoutAttributes(*cell, attributes);
    ApplyGivenSize(*cell, attributes);
    return AddCellToContainer(cell, attributes) && applied;
}

bool CSkinUIElementsHandler::OnTable(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    const int margin = GetIntAttribute(attributes, "margin", 0);
    const int spacing = GetIntAttribute(attributes, "spacing", 0);
    // The defaults of -1 let an explicit 0 override the common spacing: spacing="6" with
    // h_spacing="0" gives 0 between columns and 6 between rows.
    const int hSpacing = GetIntAttribute(attributes, "h_spacing", -1);
    const int vSpacing = GetIntAttribute(attributes, "v_spacing", -1);
    auto* table = new Layout::CTableLayoutCell(0, 0, GetIntAttribute(attributes, "h_margin", margin),
                                               GetIntAttribute(attributes, "v_margin", margin),
                                               hSpacing != -1 ? hSpacing : spacing,
                                               vSpacing != -1 ? vSpacing : spacing);
    // Rows find their table through GetCurrentTable, so this push must stay paired with the
    // PopTable in OnTableClose.
    PushTable(table);
    // A property the model refused does not keep the table out.
    ApplyGroupCellAttributes(*table, attributes);
    ApplyGivenSize(*table, attributes);
    return AddCellToContainer(table, attributes);
}

bool CSkinUIElementsHandler::OnTableClose()
{
    PopTable();
    EndElementScope();
    return true;
}

bool CSkinUIElementsHandler::OnTableRow(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    // The table is looked up, not passed in, so a row belongs to whichever table is current when
    // the row opens.
    Layout::CTableLayoutCell* table = GetCurrentTable();
    if (!table)
    {
        Log(Core::IMessageLog::kError, "Cannot TABLE_ROW element outside a TABLE element.");
        return false;
    }
    table->AddRow(ReadRowSpec(attributes));
    // A row added to the enclosing skin's table goes when this skin does.
    if (table == m_defaults.table)
        if (Layout::ITableLayoutRow* row = table->GetCurrentRow())
            m_skinData.AddReleasable(row);
    return true;
}

// The table stays current for the next row; closing a row takes back just the font, escapement and
// text colour.
bool CSkinUIElementsHandler::OnTableRowClose()
{
    // Each stack is tested by itself, because pop_back on an empty container is undefined
    // behaviour.
    if (!m_fonts.empty())
        m_fonts.pop_back();
    if (!m_escapements.empty())
        m_escapements.pop_back();
    if (!m_textColors.empty())
        m_textColors.pop_back();
    return true;
}

} // namespace Morvo::AppEngine
