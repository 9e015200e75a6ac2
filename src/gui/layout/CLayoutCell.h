#pragma once

#include "core/containers/CDirty.h"
#include "core/events/CEventProvider.h"
#include "gui/layout/ILayoutCell.h"

namespace Morvo::Layout
{

// What every cell shares: size rules, events and the relayout protocol.
// Built dirty and with layout off. Destroying a cell that is still in a group
// is a programmer error: a group's cell is detached or deleted by its group.
class CLayoutCell : public virtual ILayoutCell
{
public:
    CLayoutCell();
    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;
    ~CLayoutCell() override;

    // I2DSize: the proposed size (fixed dimensions kept, limits applied). It
    // only marks the cell dirty and notifies; nothing is laid out.
    void SetSize(const Core::C2DSize& proposed) override;
    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }

    void Update() override;
    void LayoutAt(const Core::C2DVector& origin) override;
    bool HasParent() const override { return m_parent != nullptr; }
    void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) override;
    void Detach() override;
    void SetDisplayed(bool displayed) override;
    bool IsDisplayed() const override { return m_displayed; }
    bool IsDisplayedInTree() const override;
    void SetLayoutEnabled(bool enabled) override;
    bool IsLayoutEnabled() const override { return m_layoutEnabled; }
    bool EnableLayoutForGroupPass() override;
    void Relayout() override;
    bool SetNotificationsEnabled(bool enabled) override;
    Core::C2DVector GetPosition() const override { return m_position; }
    Core::IEventProvider* GetPositionChangedEvent() const override { return &m_positionChanged; }
    void SetExplicitSize(const Core::C2DSize& size) override;
    void SetHeight(const Core::C2DSize& size) override;
    void SetWidth(const Core::C2DSize& size) override;
    void SetMaxSize(const Core::C2DSize& size) override;
    Core::C2DSize GetMaxSize() const override { return m_maxSize; }
    void SetMinSize(const Core::C2DSize& size) override;
    Core::C2DSize GetMinSize() const override { return m_minSize; }
    Core::C2DVector GetOffset() const override { return m_offset; }
    void SetOffset(const Core::C2DVector& offset) override;

    bool IsDirty() const { return m_dirty.IsDirty(); }
    bool AreNotificationsEnabled() const { return m_notificationsEnabled; }
    bool IsWidthFixed() const { return m_widthFixed; }
    bool IsHeightFixed() const { return m_heightFixed; }
    Core::C2DVector GetOrigin() const { return m_origin; }
    IGroupLayoutCell* GetParent() const { return m_parent; }
    ILayoutOptions* GetOptions() const { return m_options; }

protected:
    // An explicit setter changed the size: mark dirty, notify, and lay out
    // through the parent (or alone at the root) when layout is on.
    virtual void OnExplicitSizeChanged();

    // Stores the position, notifying when it moved.
    void SetPositionField(const Core::C2DVector& position);
    void StoreOrigin(const Core::C2DVector& origin) { m_origin = origin; }
    Core::CDirty& GetDirtyFlag() { return m_dirty; }

private:
    void SetExplicit(const Core::C2DSize& size, bool width, bool height);

    Core::CDirty m_dirty;
    Core::C2DVector m_offset;
    Core::C2DVector m_origin;
    Core::C2DVector m_position;
    Core::C2DSize m_size;
    Core::C2DVector m_savedPosition;
    Core::C2DSize m_savedSize;
    IGroupLayoutCell* m_parent = nullptr;
    ILayoutOptions* m_options = nullptr;
    mutable Core::CEventProvider m_sizeChanged;
    mutable Core::CEventProvider m_positionChanged;
    bool m_notificationsEnabled = true;
    bool m_layoutEnabled = false;
    bool m_displayed = true;
    bool m_displayChanged = false;
    bool m_widthFixed = false;
    bool m_heightFixed = false;
    Core::C2DSize m_maxSize{-1, -1};
    Core::C2DSize m_minSize{-1, -1};
};

} // namespace Morvo::Layout
