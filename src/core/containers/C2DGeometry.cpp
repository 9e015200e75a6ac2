/*
 * Integer rectangle arithmetic on half-open ranges, done edge by edge: each operation works out
 * left, top, right and bottom, then turns them back into an origin and a size. Results that would
 * get a negative size are clamped to 0, while Normalize instead flips the span. Nothing here
 * normalises its input first.
 */
#include "core/containers/C2DGeometry.h"

#include <algorithm>

namespace Morvo::Core
{

void C2DRectangle::Normalize()
{
    if (width < 0)
    {
        // Move the origin while the width is still negative: x 10 with width -4 becomes x 6 with
        // width 4.
        x += width;
        width = -width;
    }
    if (height < 0)
    {
        y += height;
        height = -height;
    }
}

C2DRectangle C2DRectangle::Intersection(const C2DRectangle& a, const C2DRectangle& b)
{
    C2DRectangle result;
    result.x = std::max(a.x, b.x);
    result.y = std::max(a.y, b.y);
    // Disjoint inputs give a negative difference, which becomes an empty rectangle.
    result.width = std::max(std::min(a.Right(), b.Right()) - result.x, 0);
    result.height = std::max(std::min(a.Bottom(), b.Bottom()) - result.y, 0);
    return result;
}

C2DRectangle Intersection(const C2DRectangle& a, const C2DRectangle& b)
{
    return C2DRectangle::Intersection(a, b);
}

bool C2DRectangle::Contains(const C2DPoint& point, const C2DRectangle& r)
{
    return r.x <= point.x && point.x < r.Right() && r.y <= point.y && point.y < r.Bottom();
}

void C2DRectangle::Unite(C2DRectangle& target, const C2DRectangle& other)
{
    // Taken before the origin moves, because Right() and Bottom() depend on x and y.
    const int right = std::max(target.Right(), other.Right());
    const int bottom = std::max(target.Bottom(), other.Bottom());
    target.x = std::min(target.x, other.x);
    target.y = std::min(target.y, other.y);
    target.width = std::max(right - target.x, 0);
    target.height = std::max(bottom - target.y, 0);
}

void C2DRectangle::Subtract(C2DRectangle& r, const C2DRectangle& c)
{
    if (c.x <= r.x && c.Right() >= r.Right())
    {
        if (c.y <= r.y)
        {
            // With r covering y 0 to 10 and c ending at 3, r becomes y 3, height 7. A cut lying
            // wholly above gives no positive amount.
            const int amount = c.Bottom() - r.y;
            if (amount > 0)
            {
                r.y += amount;
                r.height -= amount;
            }
        }
        else if (c.Bottom() >= r.Bottom())
        {
            const int amount = r.Bottom() - c.y;
            if (amount > 0)
                r.height -= amount;
        }
    }
    else if (c.y <= r.y && c.Bottom() >= r.Bottom())
    {
        if (c.x <= r.x)
        {
            const int amount = c.Right() - r.x;
            if (amount > 0)
            {
                r.x += amount;
                r.width -= amount;
            }
        }
        else if (c.Right() >= r.Right())
        {
            const int amount = r.Right() - c.x;
            if (amount > 0)
                r.width -= amount;
        }
    }
    // A cut covering all of r removes more than its size.
    r.width = std::max(r.width, 0);
    r.height = std::max(r.height, 0);
}

} // namespace Morvo::Core
