#pragma once

#include "core/containers/TDynamicVector.h"
#include "gui/layout/CBaseGroupLayoutCell.h"
#include "gui/layout/CLayoutEntry.h"
#include "gui/layout/ITableLayoutRow.h"

#include <list>
#include <memory>

namespace Morvo::Layout
{

// Arranges child cells in rows; the n-th displayed cell of every row belongs
// to column n. Columns are as wide as their widest cell; a row is as high as
// its tallest cell unless it has a fixed or a relative height. Rows and
// cells share spare space by flex. Cells' positions play no part.
class CTableLayoutCell : public CBaseGroupLayoutCell
{
public:
    using IGroupLayoutCell::AddCell;

    // A relative height is a fraction of the inner height (negative: none),
    // a fixed height is in pixels (negative: none).
    struct CRowSpec
    {
        float relativeHeight = -1.0f;
        int fixedHeight = -1;
        float flex = 0.0f;
    };

    class CRow : public ITableLayoutRow
    {
    public:
        CRow(CTableLayoutCell& owner, const CRowSpec& rowSpec);
        CRow(const CRow&) = delete;
        CRow& operator=(const CRow&) = delete;
        // Deletes the owned cells; the others are left without parent.
        ~CRow() override;

        void Remove() override;

        float GetRelativeHeight() const { return m_relativeHeight; }
        int GetFixedHeight() const { return m_fixedHeight; }
        float GetFlex() const { return m_flex; }
        int GetCellCount() const { return m_cellCount; }

    private:
        friend class CTableLayoutCell;
        using Entries = std::list<CLayoutEntry>;

        bool HasFixedHeight() const { return m_fixedHeight >= 0; }
        bool HasRelativeHeight() const;

        Entries m_cells;
        float m_relativeHeight;
        int m_fixedHeight;
        float m_flex;
        int m_cellCount = 0;
        CTableLayoutCell& m_owner;
    };

    CTableLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin, int hSpacing,
                     int vSpacing);
    CTableLayoutCell(const Core::C2DSize& preferredSize, int hMargin, int vMargin, int hSpacing,
                     int vSpacing);
    // Deletes the rows with their owned cells.
    ~CTableLayoutCell() override;

    // Adds a cell to the current row before the current cell position;
    // refused (null) without a current row.
    ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned) override;
    void RemoveCell(ILayoutCell* cell, bool deleteIfOwned) override;
    // The row holding `cell` becomes current and new cells go after it; null
    // puts new cells at the front of the current row.
    void SetInsertionPoint(ILayoutCell* cell) override;
    ILayoutCell* GetInsertionPoint() const override;
    // Deletes every row; cells that are not owned are left without parent.
    void Clear() override;
    // Every cell, then the table, laid out in one pass.
    void SetLayoutEnabled(bool enabled) override;
    bool EnableLayoutForGroupPass() override;
    // As a group's: a table already in the state leaves its cells alone.
    bool SetNotificationsEnabled(bool enabled) override;

    void Layout(const Core::C2DVector& origin, const Core::C2DVector& position) override;
    void MeasureContent(bool measureChildren) override;
    bool HasChildren() const override { return !m_rows.empty(); }

    // Unlinks and deletes `row`; the last row becomes current.
    virtual void RemoveRow(ITableLayoutRow* row);
    // New rows go right after `row`, new cells at its end; null sends new
    // rows to the front with no current row until one is added.
    virtual void SetCurrentRow(ITableLayoutRow* row);
    virtual ITableLayoutRow* GetCurrentRow() const;

    // Inserts a row at the current row position; it becomes the current row.
    ITableLayoutRow* AddRow(const CRowSpec& rowSpec);
    void SetHSpacing(int spacing);
    int GetHSpacing() const { return m_hSpacing; }
    void SetVSpacing(int spacing);
    int GetVSpacing() const { return m_vSpacing; }

    int GetColumnCount() const { return m_columnCount; }
    int GetRowCount() const { return m_rowCount; }

private:
    using Rows = std::list<std::unique_ptr<CRow>>;

    CRow* CurrentRow() const;
    void RecountColumns();
    bool ApplyRelativeSizes(double& rowFlexTotal);
    bool ApplyRowFlex(double rowFlexTotal);
    bool ApplyColumnFlex();
    void Place(const Core::C2DVector& o, const Core::C2DVector& r);
    // Switches the cells' layout on; the table is marked dirty when its pass
    // is to lay one of them out.
    void EnableCellsLayout();

    int m_hSpacing;
    int m_vSpacing;
    int m_columnCount = 0;
    int m_rowCount = 0;
    Core::TDynamicVector<int> m_columnWidths;
    Core::TDynamicVector<int> m_rowHeights;
    Core::TDynamicVector<float> m_columnFlex;
    Rows m_rows;
    CRow::Entries::iterator m_currentCell;
    Rows::iterator m_currentRow;
};

} // namespace Morvo::Layout
