#pragma once

#include "core/events/TCommand.h"
#include "gui/layout/CLayoutCell.h"
#include "gui/layout/IGroupLayoutCell.h"

#include <vector>

namespace Morvo::Layout
{

struct CLayoutEntry;

// Base of the cells that hold children: margins, preferred size, automatic
// sizing, internal alignment, and the measure every group shares. Every
// change of a child's options relayouts the group.
class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell
{
public:
    using IGroupLayoutCell::AddCell;

    CBaseGroupLayoutCell(int hMargin, int vMargin);
    ~CBaseGroupLayoutCell() override = default;

    // Measures the content when dirty; a non-automatic dimension takes the
    // preferred size, then the result is proposed (fixed flags and limits
    // apply).
    void Measure() override;

    void SetAutoWidth(bool automatic) override;
    void SetAutoHeight(bool automatic) override;
    void SetPreferredSize(const Core::C2DSize& size) override;
    void SetInternalAlign(int horizontal, int vertical) override;
    void SetInternalHAlign(int alignment) override;
    int GetInternalHAlign() const override { return m_internalHAlign; }
    void SetInternalVAlign(int alignment) override;
    int GetInternalVAlign() const override { return m_internalVAlign; }
    void SetHMargin(int margin) override;
    int GetHMargin() const override { return m_margins.width; }
    void SetVMargin(int margin) override;
    int GetVMargin() const override { return m_margins.height; }

    // Both automatic flags at once.
    virtual void SetAutoSize(bool automatic);
    // Computes the content size; with `measureChildren` the children are
    // measured first.
    virtual void MeasureContent(bool measureChildren) = 0;
    // An automatic dimension follows the content, margins included, also
    // without children: an empty row is two horizontal margins wide and 0
    // high. Cells that say KeepsOwnSizeWhileEmpty take their preferred size
    // instead until they have children.
    virtual bool HasChildren() const = 0;
    virtual bool KeepsOwnSizeWhileEmpty() const { return false; }
    // The size a child counts with while the content is measured: with
    // `measure` the child is measured first and a relative dimension asks
    // only for its minimum.
    virtual void GetChildSize(Core::C2DSize& size, const CLayoutEntry& entry, bool measure);

    // Aliases of the automatic flags the skin handlers use.
    void SetFixedWidth(bool fixed) { SetAutoWidth(!fixed); }
    void SetFixedHeight(bool fixed) { SetAutoHeight(!fixed); }

    bool IsAutoWidth() const { return m_autoWidth; }
    bool IsAutoHeight() const { return m_autoHeight; }
    Core::C2DSize GetPreferredSize() const { return m_preferredSize; }
    Core::C2DSize GetMargins() const { return m_margins; }
    Core::C2DSize GetContentSize() const { return m_contentSize; }

protected:
    // Takes `entry` in: parent and options pointers, a relayout, then the
    // group listens to the options.
    void AttachEntry(CLayoutEntry& entry);
    // Lets `entry` go: stops listening, leaves the child without parent and
    // options, deletes it when owned and `deleteIfOwned`.
    void ReleaseEntry(CLayoutEntry& entry, bool deleteIfOwned);
    // Stores the preferred size without relayouting; marks dirty on change.
    void StorePreferredSize(const Core::C2DSize& size);
    void SetContentSize(const Core::C2DSize& size) { m_contentSize = size; }

    // Buffer for the children's notification states during a pass; a pass
    // takes it and gives it back, so a nested pass only costs an allocation.
    std::vector<char> m_notificationScratch;

private:
    Core::TCommand<CBaseGroupLayoutCell> m_updateCommand;
    Core::C2DSize m_margins;
    Core::C2DSize m_preferredSize;
    int m_internalHAlign = 0;
    int m_internalVAlign = 0;
    bool m_autoWidth = true;
    bool m_autoHeight = true;
    Core::C2DSize m_contentSize;
};

} // namespace Morvo::Layout
