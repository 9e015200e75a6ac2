#pragma once

namespace Morvo::Core
{

// Integer 2D geometry of the user interface: plain values, compared field by
// field. Rectangles cover the half-open ranges [x, x + width) and
// [y, y + height); one with a width or height of 0 or less is empty. A size
// of (-1, -1) is how layout cells say "no limit".

struct C2DPoint;

struct C2DVector
{
    int x = 0;
    int y = 0;

    C2DVector() = default;
    C2DVector(int x, int y) : x(x), y(y) {}
    // The displacement from `from` to `to`.
    C2DVector(const C2DPoint& from, const C2DPoint& to);

    bool operator==(const C2DVector&) const = default;
    C2DVector& operator+=(const C2DVector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    void Negate()
    {
        x = -x;
        y = -y;
    }

    int GetX() const { return x; }
    int GetY() const { return y; }
    void SetX(int value) { x = value; }
    void SetY(int value) { y = value; }
};

struct C2DPoint
{
    int x = 0;
    int y = 0;

    C2DPoint() = default;
    C2DPoint(int x, int y) : x(x), y(y) {}

    bool operator==(const C2DPoint&) const = default;
    C2DPoint& operator+=(const C2DVector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }

    int GetX() const { return x; }
    int GetY() const { return y; }
    void SetX(int value) { x = value; }
    void SetY(int value) { y = value; }
};

inline C2DVector::C2DVector(const C2DPoint& from, const C2DPoint& to) : x(to.x - from.x), y(to.y - from.y) {}

struct C2DSize
{
    int width = 0;
    int height = 0;

    C2DSize() = default;
    C2DSize(int width, int height) : width(width), height(height) {}

    bool operator==(const C2DSize&) const = default;
};

struct C2DRectangle
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    C2DRectangle() = default;
    C2DRectangle(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
    C2DRectangle(const C2DPoint& origin, const C2DSize& size)
        : x(origin.x), y(origin.y), width(size.width), height(size.height)
    {
    }
    // Both corners inside; nothing is reordered (see Normalize).
    C2DRectangle(const C2DPoint& first, const C2DPoint& second)
        : x(first.x), y(first.y), width(second.x - first.x + 1), height(second.y - first.y + 1)
    {
    }

    bool operator==(const C2DRectangle&) const = default;
    C2DRectangle& operator+=(const C2DVector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }

    // Turns a negative width or height into a positive one over the same span.
    void Normalize();

    static C2DRectangle Intersection(const C2DRectangle& a, const C2DRectangle& b);
    static bool Contains(const C2DPoint& point, const C2DRectangle& rectangle);
    // `target` becomes the bounding box of both; empty rectangles count too.
    static void Unite(C2DRectangle& target, const C2DRectangle& other);
    // Cuts a whole-side strip of `cut` out of `target`; a cut that would split
    // it in two changes nothing. Negative sizes come out as 0.
    static void Subtract(C2DRectangle& target, const C2DRectangle& cut);
};

C2DRectangle Intersection(const C2DRectangle& a, const C2DRectangle& b);

struct C2DRealPoint
{
    double x = 0.0;
    double y = 0.0;

    C2DRealPoint() = default;
    C2DRealPoint(double x, double y) : x(x), y(y) {}

    bool operator==(const C2DRealPoint&) const = default;
};

struct C2DSegment
{
    C2DPoint first;
    C2DPoint second;

    C2DSegment() = default;
    C2DSegment(const C2DPoint& first, const C2DPoint& second) : first(first), second(second) {}

    bool operator==(const C2DSegment&) const = default;
    C2DSegment& operator+=(const C2DVector& v)
    {
        first += v;
        second += v;
        return *this;
    }
};

struct C2DCircle
{
    C2DPoint centre;
    int radius = 0;

    C2DCircle() = default;
    C2DCircle(const C2DPoint& centre, int radius) : centre(centre), radius(radius) {}

    bool operator==(const C2DCircle&) const = default;
    C2DCircle& operator+=(const C2DVector& v)
    {
        centre += v;
        return *this;
    }
    C2DRectangle GetBounds() const { return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}; }
};

} // namespace Morvo::Core
