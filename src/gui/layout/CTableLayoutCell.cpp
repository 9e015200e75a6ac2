/*
 * Lays out rows of cells in two stages: MeasureContent gathers column widths and row heights, then
 * Layout applies relative sizes and flex before Place hands the cells their origins. The stages
 * share m_columnWidths and m_rowHeights, which are usable only while their lengths match the
 * column and row counts. Editing works through two list positions: m_currentRow lies one past the
 * current row, and m_currentCell is the place in that row where the next cell goes. The cell
 * position means something only while there is a current row.
 */
#include "gui/layout/CTableLayoutCell.h"

#include "gui/layout/detail/Axes.h"
#include "gui/layout/detail/LayoutArithmetic.h"

#include <algorithm>
#include <utility>

namespace Morvo::Layout
{

using detail::ClampToInt;

// The row keeps a reference to the table, so the table must outlive it. Linking the row in and
// counting it is left to AddRow.
CTableLayoutCell::CRow::CRow(CTableLayoutCell& owner, const CRowSpec& rowSpec)
    : m_relativeHeight(rowSpec.relativeHeight), m_fixedHeight(rowSpec.fixedHeight), m_flex(rowSpec.flex),
      m_owner(owner)
{
}

// Gives the cells back through the table while their entries are still in m_cells; the list itself
// goes after this body. The table's counts are not touched here, so RemoveRow and Clear correct
// them first.
CTableLayoutCell::CRow::~CRow()
{
    for (CLayoutEntry& entry : m_cells)
        m_owner.ReleaseEntry(entry, true);
}

void CTableLayoutCell::CRow::Remove()
{
    // This call destroys the row itself, so nothing here may use a member after it.
    m_owner.RemoveRow(this);
}

bool CTableLayoutCell::CRow::HasRelativeHeight() const
{
    return detail::HasRelative(m_relativeHeight);
}

CTableLayoutCell::CTableLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin,
                                   int hSpacing, int vSpacing)
    : CTableLayoutCell(Core::C2DSize(preferredWidth, preferredHeight), hMargin, vMargin, hSpacing, vSpacing)
{
}

// m_currentRow can take m_rows.end() because m_rows is declared before it and is already built. In
// the empty list end() equals begin(), so there is no current row yet.
CTableLayoutCell::CTableLayoutCell(const Core::C2DSize& preferredSize, int hMargin, int vMargin, int hSpacing,
                                   int vSpacing)
    : CBaseGroupLayoutCell(hMargin, vMargin), m_hSpacing(hSpacing), m_vSpacing(vSpacing),
      m_currentRow(m_rows.end())
{
    StorePreferredSize(preferredSize);
}

CTableLayoutCell::~CTableLayoutCell()
{
    // Row destructors call back into the table, so they are run here, while all its members still
    // exist.
    m_rows.clear();
}

// With rows A, B, C and B current, m_currentRow points to C and stepping back gives B. At begin()
// there is nothing to step back to, hence null.
CTableLayoutCell::CRow* CTableLayoutCell::CurrentRow() const
{
    if (m_currentRow == m_rows.begin())
        return nullptr;
    return std::prev(Rows::const_iterator(m_currentRow))->get();
}

ITableLayoutRow* CTableLayoutCell::GetCurrentRow() const
{
    return CurrentRow();
}

ITableLayoutRow* CTableLayoutCell::AddRow(const CRowSpec& rowSpec)
{
    // Inserting in front of m_currentRow leaves that iterator where it was, so the new row now
    // sits just before it and is thereby current. With A, B, C and B current, adding D gives A, B,
    // D, C, and a further row would follow D.
    auto row = m_rows.insert(m_currentRow, std::make_unique<CRow>(*this, rowSpec));
    m_currentCell = (*row)->m_cells.end();
    ++m_rowCount;
    Relayout();
    return row->get();
}

void CTableLayoutCell::SetCurrentRow(ITableLayoutRow* row)
{
    if (!row)
    {
        // m_currentCell keeps its old place; it is not read until a row is current again, and the
        // calls that make a row current set it.
        m_currentRow = m_rows.begin();
        return;
    }
    // Rows are compared by address only, so a pointer to a row this table does not hold is ignored
    // without being dereferenced.
    auto found = std::find_if(m_rows.begin(), m_rows.end(),
                              [row](const std::unique_ptr<CRow>& held) { return held.get() == row; });
    if (found == m_rows.end())
        return;
    m_currentRow = std::next(found);
    m_currentCell = (*found)->m_cells.end();
}

void CTableLayoutCell::RemoveRow(ITableLayoutRow* row)
{
    auto found = std::find_if(m_rows.begin(), m_rows.end(),
                              [row](const std::unique_ptr<CRow>& held) { return held.get() == row; });
    if (found == m_rows.end())
        return;
    // Ownership moves out so that the row lives on until the list, the insertion place and the
    // counts agree again; its destructor calls back into the table and must find it consistent.
    // Relayout comes last, when the row's cells have been released.
    std::unique_ptr<CRow> removed = std::move(*found);
    m_rows.erase(found);
    // Either iterator may have pointed into the erased row, so both are set anew. In an emptied
    // table m_currentCell is left alone, as there is no current row to use it with.
    m_currentRow = m_rows.end();
    if (!m_rows.empty())
        m_currentCell = m_rows.back()->m_cells.end();
    --m_rowCount;
    RecountColumns();
    removed.reset();
    Relayout();
}

// A removal can take away the widest row, so the maximum is built afresh: rows of 4 and 2 cells
// give 4, and without the first row 2. Hidden cells count too, so a displayed cell's column index,
// which skips them, stays below m_columnCount.
void CTableLayoutCell::RecountColumns()
{
    m_columnCount = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
        m_columnCount = std::max(m_columnCount, row->m_cellCount);
}

ILayoutOptions* CTableLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned)
{
    CRow* row = CurrentRow();
    // A refused cell is left untouched and stays the caller's, even with `owned` set. The null
    // tests must come before HasParent is called.
    if (!cell || !row || cell->HasParent() || cell == static_cast<ILayoutCell*>(this))
        return nullptr;
    // The entry goes in front of m_currentCell, which does not move, so cells added in turn keep
    // their order. List nodes stay put, so the returned options pointer holds until the entry is
    // erased or its row destroyed.
    CLayoutEntry& entry = *row->m_cells.emplace(m_currentCell, cell, options, owned);
    ++row->m_cellCount;
    m_columnCount = std::max(m_columnCount, row->m_cellCount);
    AttachEntry(entry);
    return &entry.options;
}

void CTableLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteIfOwned)
{
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        auto found = std::find_if(row->m_cells.begin(), row->m_cells.end(),
                                  [cell](const CLayoutEntry& entry) { return entry.cell == cell; });
        if (found == row->m_cells.end())
            continue;
        // The entry is released while still in the list, since the call works on it. An owned cell
        // may be deleted here, so `cell` is not used afterwards.
        ReleaseEntry(*found, deleteIfOwned);
        row->m_cells.erase(found);
        --row->m_cellCount;
        RecountColumns();
        // m_currentCell belongs to the current row's list and may have named the erased entry, so
        // it is reset to that row's end. A removal from another row cannot affect it.
        if (row.get() == CurrentRow())
            m_currentCell = row->m_cells.end();
        Relayout();
        return;
    }
}

void CTableLayoutCell::SetInsertionPoint(ILayoutCell* cell)
{
    if (!cell)
    {
        if (CRow* row = CurrentRow())
            m_currentCell = row->m_cells.begin();
        return;
    }
    for (auto row = m_rows.begin(); row != m_rows.end(); ++row)
    {
        auto& cells = (*row)->m_cells;
        auto found = std::find_if(cells.begin(), cells.end(),
                                  [cell](const CLayoutEntry& entry) { return entry.cell == cell; });
        if (found == cells.end())
            continue;
        // With cells a, b, c and `cell` being a, m_currentCell lands on b, so the next cell goes
        // between a and b. m_currentRow moves along so that both positions refer to the same row.
        m_currentRow = std::next(row);
        m_currentCell = std::next(found);
        return;
    }
}

ILayoutCell* CTableLayoutCell::GetInsertionPoint() const
{
    const CRow* row = CurrentRow();
    // The row is tested first, as m_currentCell means nothing without one. Null therefore stands
    // for either no current row or the front of the current row.
    if (!row || m_currentCell == row->m_cells.begin())
        return nullptr;
    return std::prev(CRow::Entries::const_iterator(m_currentCell))->cell;
}

void CTableLayoutCell::Clear()
{
    // Taken out first, so that nothing walks the rows while they go.
    Rows rows;
    rows.swap(m_rows);
    // After the swap the old iterator no longer belongs to m_rows, so it is set anew. Counts and
    // size arrays are zeroed before the rows die, so that calls made by the row destructors meet
    // an empty table.
    m_currentRow = m_rows.end();
    m_columnCount = 0;
    m_rowCount = 0;
    m_columnWidths.SetCount(0, false);
    m_rowHeights.SetCount(0, false);
    rows.clear();
    Relayout();
}

void CTableLayoutCell::SetLayoutEnabled(bool enabled)
{
    if (enabled)
        EnableCellsLayout();
    else
        for (const std::unique_ptr<CRow>& row : m_rows)
            for (CLayoutEntry& entry : row->m_cells)
                entry.cell->SetLayoutEnabled(false);
    // The table comes after its cells, so a dirty mark set by EnableCellsLayout is in place when
    // the base call runs.
    CBaseGroupLayoutCell::SetLayoutEnabled(enabled);
}

bool CTableLayoutCell::EnableLayoutForGroupPass()
{
    EnableCellsLayout();
    return CBaseGroupLayoutCell::EnableLayoutForGroupPass();
}

void CTableLayoutCell::EnableCellsLayout()
{
    // In the loop the call stands left of the ||, because with `pending` first the first true
    // result would skip the remaining cells and leave their layout off.
    bool pending = false;
    for (const std::unique_ptr<CRow>& row : m_rows)
        for (CLayoutEntry& entry : row->m_cells)
            pending = entry.cell->EnableLayoutForGroupPass() || pending;
    if (pending)
        GetDirtyFlag().SetDirty();
}

// Returns the state before the call; on the early exit old and new are the same. Layout relies on
// this result to restore its cells afterwards.
bool CTableLayoutCell::SetNotificationsEnabled(bool enabled)
{
    if (enabled == AreNotificationsEnabled())
        return enabled;
    const bool previous = CBaseGroupLayoutCell::SetNotificationsEnabled(enabled);
    for (const std::unique_ptr<CRow>& row : m_rows)
        for (CLayoutEntry& entry : row->m_cells)
            entry.cell->SetNotificationsEnabled(enabled);
    return previous;
}

void CTableLayoutCell::SetHSpacing(int spacing)
{
    if (spacing == m_hSpacing)
        return;
    m_hSpacing = spacing;
    Relayout();
}

void CTableLayoutCell::SetVSpacing(int spacing)
{
    if (spacing == m_vSpacing)
        return;
    m_vSpacing = spacing;
    Relayout();
}

// With measureChildren true a relative row counts as height 0, as its share is not resolved yet.
// With false the height left in m_rowHeights by ApplyRelativeSizes or ApplyRowFlex is kept and
// added to the content.
void CTableLayoutCell::MeasureContent(bool measureChildren)
{
    if (m_columnCount == 0)
        return;

    m_columnWidths.SetCount(m_columnCount, false);
    std::fill(m_columnWidths.begin(), m_columnWidths.end(), 0);
    // Only entries beyond the old count are zeroed, since a relative row's height must outlast a
    // pass with measureChildren false. The minimum keeps the start of the fill within the array
    // when rows were removed.
    const int keptRows = std::min(m_rowHeights.GetCount(), m_rowCount);
    m_rowHeights.SetCount(m_rowCount, false);
    std::fill(m_rowHeights.begin() + keptRows, m_rowHeights.end(), 0);

    int rowIndex = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        // Cell heights count only for a row with neither kind of height of its own. If both are
        // set, the fixed one wins, here and in ApplyRelativeSizes.
        const bool plain = !row->HasFixedHeight() && !row->HasRelativeHeight();
        int& rowHeight = m_rowHeights[rowIndex++];
        if (plain)
            rowHeight = 0;
        int column = 0;
        for (const CLayoutEntry& entry : row->m_cells)
        {
            // A hidden cell does not advance the column index: with the second of three cells
            // hidden, the third falls into column 1.
            if (!entry.cell->IsDisplayed())
                continue;
            Core::C2DSize size;
            GetChildSize(size, entry, measureChildren);
            m_columnWidths[column] = std::max(m_columnWidths[column], size.width);
            ++column;
            if (plain)
                rowHeight = std::max(rowHeight, size.height);
        }
        if (row->HasFixedHeight())
            rowHeight = row->m_fixedHeight;
        else if (row->HasRelativeHeight() && measureChildren)
            rowHeight = 0;
    }

    const Core::C2DSize margins = GetMargins();
    // Summed in long long and clamped once at the end, so large sizes cannot overflow on the way.
    // Columns of 40 and 60 with spacing 5 and margin 10 give 5 + 20 + 100 = 125.
    long long width = (m_columnCount - 1LL) * m_hSpacing + 2LL * margins.width;
    for (int columnWidth : m_columnWidths)
        width += columnWidth;
    long long height = (m_rowCount - 1LL) * m_vSpacing + 2LL * margins.height;
    rowIndex = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        const int rowHeight = m_rowHeights[rowIndex++];
        if (row->HasFixedHeight())
            height += row->m_fixedHeight;
        else if (!row->HasRelativeHeight())
            height += rowHeight;
        else if (row->m_relativeHeight > 0.0f && !measureChildren)
            height += rowHeight;
    }
    SetContentSize(Core::C2DSize(ClampToInt(width), ClampToInt(height)));
}

void CTableLayoutCell::Layout(const Core::C2DVector& origin, const Core::C2DVector& position)
{
    StoreOrigin(origin);
    SetPositionField(position);
    const Core::C2DVector shifted = detail::Shifted(origin, GetOffset());
    const Core::C2DVector correction = detail::InnerCorrection(shifted, GetMargins());

    // The states live in a vector moved out of the member, so a nested call on this table cannot
    // overwrite them; it goes back at the end so that its storage is reused. Cells are silenced
    // because the steps below may resize one more than once.
    std::vector<char> states = std::move(m_notificationScratch);
    states.clear();
    for (const std::unique_ptr<CRow>& row : m_rows)
        for (CLayoutEntry& entry : row->m_cells)
            states.push_back(entry.cell->SetNotificationsEnabled(false));

    auto matches = [this]
    {
        return m_columnWidths.GetCount() == m_columnCount && m_rowHeights.GetCount() == m_rowCount;
    };
    if (!matches())
        MeasureContent(true);
    // Still false for a table with rows but no cells, because MeasureContent returns before it
    // sizes the arrays. Indexing them could then go out of range.
    if (matches())
    {
        double rowFlexTotal = 0.0;
        if (ApplyRelativeSizes(rowFlexTotal))
            MeasureContent(false);
        const bool rowsGrew = ApplyRowFlex(rowFlexTotal);
        const bool cellsGrew = ApplyColumnFlex();
        if (rowsGrew || cellsGrew)
            MeasureContent(false);
        Place(shifted, correction);
    }

    // Walks in the order in which the states were saved, so that each cell meets its own. Cells
    // that were already silent stay so.
    size_t index = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
        for (CLayoutEntry& entry : row->m_cells)
            if (index < states.size() && states[index++])
                entry.cell->SetNotificationsEnabled(true);
    m_notificationScratch = std::move(states);
}

// Turns fractions into pixels and gathers the flex figures for the later steps: the row total and
// the largest flex of each column. True means that a cell's size really changed and the content
// must be measured again.
bool CTableLayoutCell::ApplyRelativeSizes(double& rowFlexTotal)
{
    const Core::C2DSize inner = detail::InnerSize(GetSize(), GetMargins());
    m_columnFlex.SetCount(m_columnCount, false);
    std::fill(m_columnFlex.begin(), m_columnFlex.end(), 0.0f);
    bool changed = false;
    int rowIndex = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        int& rowHeight = m_rowHeights[rowIndex++];
        // The row is resolved before its cells because their relative heights are fractions of it.
        // Half of an inner height of 200 makes the row 100, and a cell of 0.25 in it is then
        // offered 25.
        if (row->HasRelativeHeight() && !row->HasFixedHeight())
            rowHeight = detail::ScaleRelative(inner.height, row->m_relativeHeight);
        rowFlexTotal += detail::UsableFlex(row->m_flex);
        int column = 0;
        for (CLayoutEntry& entry : row->m_cells)
        {
            if (!entry.cell->IsDisplayed())
                continue;
            const Core::C2DSize size = entry.cell->GetSize();
            Core::C2DSize proposed = size;
            if (detail::HasRelative(entry.options.GetRelativeWidth()))
                proposed.width = detail::ScaleRelative(inner.width, entry.options.GetRelativeWidth());
            if (detail::HasRelative(entry.options.GetRelativeHeight()))
                proposed.height = detail::ScaleRelative(rowHeight, entry.options.GetRelativeHeight());
            if (proposed != size)
            {
                // The cell may keep a fixed dimension or apply a limit, so its size is read back
                // instead of taking the proposal as accepted.
                entry.cell->SetSize(proposed);
                changed = changed || entry.cell->GetSize() != size;
            }
            const float flex = static_cast<float>(detail::UsableFlex(entry.options.GetFlex()));
            m_columnFlex[column] = std::max(m_columnFlex[column], flex);
            ++column;
        }
    }
    return changed;
}

bool CTableLayoutCell::ApplyRowFlex(double rowFlexTotal)
{
    // Negative when the content is higher than the table; the shares then come out negative too.
    const long long spare = static_cast<long long>(GetSize().height) - GetContentSize().height;
    if (spare == 0)
        return false;
    const double perFlex = rowFlexTotal != 0.0 ? spare / rowFlexTotal : 0.0;
    double carry = 0.0;
    bool grew = false;
    int rowIndex = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        int& rowHeight = m_rowHeights[rowIndex++];
        const double flex = detail::UsableFlex(row->m_flex);
        if (flex == 0.0)
            continue;
        // The rounding remainder is carried into the next share so that errors do not add up. With
        // 10 to share among three rows of flex 1, each is due 3.33; if Nearest yields 3, 4 and 3,
        // the sum is exactly 10.
        const double share = flex * perFlex + carry;
        const int grow = detail::Nearest(share);
        carry = share - grow;
        rowHeight = detail::AddClamped(rowHeight, grow);
        grew = true;
    }
    return grew;
}

// Resizes the cells directly and leaves m_columnWidths as measured. The divisor takes one flex per
// column, its largest, so that the rows share out the spare width at the same rate.
bool CTableLayoutCell::ApplyColumnFlex()
{
    double flexSum = 0.0;
    for (float flex : m_columnFlex)
        flexSum += flex;
    const long long spare = static_cast<long long>(GetSize().width) - GetContentSize().width;
    const double perFlex = flexSum != 0.0 ? spare / flexSum : 0.0;
    bool changed = false;
    int rowIndex = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        const int rowHeight = m_rowHeights[rowIndex++];
        // Starts afresh for each row, since each row spreads the whole spare width on its own.
        double carry = 0.0;
        int column = 0;
        for (CLayoutEntry& entry : row->m_cells)
        {
            if (!entry.cell->IsDisplayed())
                continue;
            const int index = column++;
            const double flex = detail::UsableFlex(entry.options.GetFlex());
            // Past this test the divisor m_columnFlex[index] is not 0, because this cell's own
            // flex went into that maximum in ApplyRelativeSizes.
            if (flex == 0.0)
                continue;
            const double share = flex * perFlex + carry;
            const int grow = detail::Nearest(share);
            carry = share - grow;
            // The cell with its column's largest flex fills the column.
            const int fill = detail::Nearest(m_columnWidths[index] * flex / m_columnFlex[index]);
            const Core::C2DSize size = entry.cell->GetSize();
            // In a column 90 wide, flex 2 against a largest flex of 3 fills 60; at 10 pixels per
            // flex unit it grows by 20, so 80 is proposed. With no spare width the cell is still
            // offered its fill.
            Core::C2DSize proposed(detail::AddClamped(grow, fill), size.height);
            if (detail::HasRelative(entry.options.GetRelativeHeight()))
                proposed.height = detail::ScaleRelative(rowHeight, entry.options.GetRelativeHeight());
            if (proposed == size)
                continue;
            entry.cell->SetSize(proposed);
            changed = changed || entry.cell->GetSize() != size;
        }
    }
    return changed;
}

void CTableLayoutCell::Place(const Core::C2DVector& o, const Core::C2DVector& r)
{
    const Core::C2DSize own = GetSize();
    const Core::C2DSize content = GetContentSize();
    const Core::C2DSize margins = GetMargins();
    long long x0 = static_cast<long long>(o.x) + margins.width;
    long long y = static_cast<long long>(o.y) + margins.height;
    // Table and content can still differ, for instance when nothing has flex. The difference,
    // which may be negative, shifts the whole block at once.
    if (own.height != content.height)
        y += detail::InternalShift(GetInternalVAlign(), static_cast<long long>(own.height) - content.height);
    if (own.width != content.width)
        x0 += detail::InternalShift(GetInternalHAlign(), static_cast<long long>(own.width) - content.width);

    int rowIndex = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        const int rowHeight = m_rowHeights[rowIndex++];
        const int rowTop = ClampToInt(y);
        long long x = x0;
        int column = 0;
        for (CLayoutEntry& entry : row->m_cells)
        {
            if (!entry.cell->IsDisplayed())
            {
                // A hidden cell still gets its layout call, but takes no column and no width, in
                // step with MeasureContent.
                entry.cell->Layout(Core::C2DVector(0, 0), Core::C2DVector(0, 0));
                continue;
            }
            const int columnWidth = m_columnWidths[column++];
            const Core::C2DSize size = entry.cell->GetSize();
            // The running x and y stay in long long and are clamped only for use, so clamping one
            // cell's place does not distort those after it.
            const int left = ClampToInt(x);
            const Core::C2DVector at(detail::AddClamped(left, detail::AlignIn(entry.options.GetHAlign(),
                                                                              columnWidth, 0, size.width)),
                                     detail::AddClamped(rowTop, detail::AlignIn(entry.options.GetVAlign(),
                                                                                rowHeight, 0, size.height)));
            // The position's x takes the table's correction, while its y counts from the top of
            // the row: a cell aligned 4 pixels below that top gets 4.
            entry.cell->Layout(at, Core::C2DVector(detail::AddClamped(at.x, r.x),
                                                   ClampToInt(static_cast<long long>(at.y) - rowTop)));
            x += static_cast<long long>(columnWidth) + m_hSpacing;
        }
        y += static_cast<long long>(rowHeight) + m_vSpacing;
    }
}

} // namespace Morvo::Layout
