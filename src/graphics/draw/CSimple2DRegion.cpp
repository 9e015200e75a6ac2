/*
 * Wraps a native region handle in operations that take and return rectangles. Combining writes
 * into an existing region, so Clone and GetIntersectionBox first create one to receive the result,
 * while IntersectRect and Offset change the held region in place.
 */
#include "graphics/draw/CSimple2DRegion.h"

#include "ws/gdi.h"

namespace Morvo::Graphics
{

namespace
{

ws::GdiId RectRegion(const Core::C2DRectangle& r)
{
    // Position and size become edges: x 10 with width 20 gives left 10 and right 30. BoxOf
    // converts back.
    return ws::rect_region(ws::Rect{r.x, r.y, r.x + r.width, r.y + r.height});
}

Core::C2DRectangle BoxOf(ws::GdiId region)
{
    ws::Rect box;
    if (ws::box(region, box) == ws::region_type::error)
        return {};
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

} // namespace

CSimple2DRegion::CSimple2DRegion(const Core::C2DRectangle& rectangle) : m_region(RectRegion(rectangle)), m_owns(true)
{
}

CSimple2DRegion::CSimple2DRegion(ws::GdiId region, bool owns) : m_region(region), m_owns(owns) {}

CSimple2DRegion::~CSimple2DRegion()
{
    if (m_owns && m_region)
        ws::delete_object(m_region);
}

Core::C2DRectangle CSimple2DRegion::GetBoundingBox() const
{
    return BoxOf(m_region);
}

bool CSimple2DRegion::IsEmpty() const
{
    const Core::C2DRectangle box = GetBoundingBox();
    return box.width == 0 || box.height == 0;
}

ISimple2DRegion* CSimple2DRegion::Clone() const
{
    // This region is only a destination that the copy overwrites. The clone owns it even when the
    // source merely borrows its own handle.
    ws::GdiId copy = ws::rect_region(ws::Rect{});
    ws::combine(copy, m_region, nullptr, ws::Combine::copy);
    return new CSimple2DRegion(copy, true);
}

void CSimple2DRegion::IntersectRect(const Core::C2DRectangle& rectangle)
{
    ws::GdiId other = RectRegion(rectangle);
    ws::combine(m_region, m_region, other, ws::Combine::and_);
    ws::delete_object(other);
}

void CSimple2DRegion::Offset(const Core::C2DPoint& delta)
{
    ws::offset(m_region, ws::Point{delta.x, delta.y});
}

Core::C2DRectangle CSimple2DRegion::GetIntersectionBox(const Core::C2DRectangle& rectangle) const
{
    // The temporary starts as the rectangle, is cut down by this region and deletes its handle on
    // return. A rectangle spanning x 0 to 10 and a region spanning 5 to 20 give x 5 and width 5.
    CSimple2DRegion common(rectangle);
    ws::combine(common.m_region, common.m_region, m_region, ws::Combine::and_);
    return common.GetBoundingBox();
}

} // namespace Morvo::Graphics
