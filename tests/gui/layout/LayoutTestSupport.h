#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/events/ICommand.h"
#include "core/events/IEventProvider.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CTableLayoutCell.h"

#include <ostream>

namespace Morvo::Core
{
inline void PrintTo(const C2DRectangle& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
inline void PrintTo(const C2DSize& s, std::ostream* os)
{
    *os << s.width << " x " << s.height;
}
} // namespace Morvo::Core

namespace Morvo::Layout::Test
{

// A cell of fixed natural size: a group with automatic sizing off.
inline CGroupLayoutCell* Leaf(int width, int height)
{
    auto* cell = new CGroupLayoutCell(width, height, 0, 0, 0, kLayoutHorizontal);
    cell->SetAutoSize(false);
    return cell;
}

// Where the last layout put a cell: its origin and its size.
inline Core::C2DRectangle Placed(const CLayoutCell& cell)
{
    const Core::C2DVector origin = cell.GetOrigin();
    const Core::C2DSize size = cell.GetSize();
    return {origin.x, origin.y, size.width, size.height};
}

// A leaf that counts its instances, content measures and relayouts.
class CCountedCell : public CGroupLayoutCell
{
public:
    CCountedCell(int width, int height) : CGroupLayoutCell(width, height, 0, 0, 0, kLayoutHorizontal)
    {
        ++instances;
    }
    ~CCountedCell() override { --instances; }

    void MeasureContent(bool measureChildren) override
    {
        ++measures;
        CGroupLayoutCell::MeasureContent(measureChildren);
    }
    void Relayout() override
    {
        ++relayouts;
        CGroupLayoutCell::Relayout();
    }
    void Layout(const Core::C2DVector& origin, const Core::C2DVector& position) override
    {
        ++layouts;
        CGroupLayoutCell::Layout(origin, position);
    }
    bool SetNotificationsEnabled(bool enabled) override
    {
        ++notificationSwitches;
        return CGroupLayoutCell::SetNotificationsEnabled(enabled);
    }

    static inline int instances = 0;
    int measures = 0;
    int relayouts = 0;
    int layouts = 0;
    int notificationSwitches = 0;
};

// Counts how often an event fires while it listens; stops listening when
// destroyed.
class CEventCounter : public Core::ICommand
{
public:
    explicit CEventCounter(Core::IEventProvider* event) : m_event(event) { m_event->AddListener(this); }
    ~CEventCounter() override { m_event->RemoveListener(this); }
    void Execute() override { ++count; }

    int count = 0;

private:
    Core::IEventProvider* m_event;
};

} // namespace Morvo::Layout::Test
