/*
 * Wraps one pixman region and owns its storage, so copies are independent and the destructor frees
 * it. Set operations change the region in place; box and rects copy the result out as Rects. An
 * empty or inverted Rect counts as no area: adding or subtracting it does nothing, and
 * intersecting with it clears the region.
 */
#pragma once

// A pixman region with value semantics; rectangles are this layer's Rect
// (right and bottom exclusive).

#include "ws/types.h"

#include <pixman.h>

#include <vector>

// Exported as well: the test driver (ws_test) reaches these internals.
#pragma GCC visibility push(default)

namespace ws::detail
{

class Region
{
public:
    Region() { pixman_region32_init(&m_region); }
    explicit Region(const Rect& r)
    {
        pixman_region32_init(&m_region);
        add(r);
    }
    Region(const Region& other)
    {
        // The copy needs an initialised target, because it may reuse or free the storage already
        // there.
        pixman_region32_init(&m_region);
        pixman_region32_copy(&m_region, &other.m_region);
    }
    Region& operator=(const Region& other)
    {
        if (this != &other)
            pixman_region32_copy(&m_region, &other.m_region);
        return *this;
    }
    ~Region() { pixman_region32_fini(&m_region); }

    void clear() { pixman_region32_clear(&m_region); }
    void add(const Rect& r)
    {
        // Without this test an inverted rectangle would become a huge one: left 10 and right 5
        // give an unsigned width of 4294967291.
        if (r.right > r.left && r.bottom > r.top)
            pixman_region32_union_rect(&m_region, &m_region, r.left, r.top, unsigned(r.right - r.left),
                                       unsigned(r.bottom - r.top));
    }
    void add(const Region& other) { pixman_region32_union(&m_region, &m_region, &other.m_region); }
    void subtract(const Rect& r) { subtract(Region(r)); }
    void subtract(const Region& other) { pixman_region32_subtract(&m_region, &m_region, &other.m_region); }
    void intersect(const Rect& r)
    {
        if (r.right <= r.left || r.bottom <= r.top)
            clear();
        else
            pixman_region32_intersect_rect(&m_region, &m_region, r.left, r.top, unsigned(r.right - r.left),
                                           unsigned(r.bottom - r.top));
    }
    void intersect(const Region& other) { pixman_region32_intersect(&m_region, &m_region, &other.m_region); }
    void translate(int dx, int dy) { pixman_region32_translate(&m_region, dx, dy); }

    // The cast only satisfies pixman's parameter type; the call reads the region and does not
    // change it.
    bool empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&m_region)); }
    Rect box() const
    {
        if (empty())
            return {};
        // The bounding box, which can cover points outside the region when it has several
        // rectangles.
        const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&m_region));
        return Rect{b->x1, b->y1, b->x2, b->y2};
    }
    std::vector<Rect> rects() const
    {
        int count = 0;
        // The array belongs to the region and lives only until it changes, so its boxes are copied
        // out.
        const pixman_box32_t* b =
            pixman_region32_rectangles(const_cast<pixman_region32_t*>(&m_region), &count);
        std::vector<Rect> out;
        out.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            out.push_back(Rect{b[i].x1, b[i].y1, b[i].x2, b[i].y2});
        return out;
    }
    const pixman_region32_t* get() const { return &m_region; }

private:
    pixman_region32_t m_region;
};

} // namespace ws::detail

#pragma GCC visibility pop
