/*
 * Pins down the edge conventions of the integer rectangles and the arithmetic of vectors with
 * points and shapes. Containment excludes the right and bottom edges, while building a rectangle
 * from two corners includes both corner points. Intersection, union and subtraction run through
 * one table of operands and expected results.
 */
#include "core/containers/C2DGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace Morvo::Core;

namespace Morvo::Core
{
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// C2DRectangle.
void PrintTo(const C2DRectangle& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
} // namespace Morvo::Core

TEST(C2DGeometryTest, ContainsTakesLeftAndTopEdgesOnly)
{
    const C2DRectangle r(0, 0, 10, 10);
    EXPECT_TRUE(C2DRectangle::Contains({0, 0}, r));
    EXPECT_TRUE(C2DRectangle::Contains({9, 9}, r));
    EXPECT_FALSE(C2DRectangle::Contains({10, 5}, r));
    EXPECT_FALSE(C2DRectangle::Contains({5, 10}, r));
    EXPECT_FALSE(C2DRectangle::Contains({-1, 0}, r));
    // With zero width, even the rectangle's own corner is outside.
    EXPECT_FALSE(C2DRectangle::Contains({0, 0}, C2DRectangle(0, 0, 0, 10)));
}

TEST(C2DGeometryTest, RectangleOperationsFollowTheTable)
{
    enum Op
    {
        Intersect,
        Unite,
        Subtract
    };
    struct Case
    {
        Op op;
        C2DRectangle a, b, expected;
    };
    // A disjoint intersection keeps the larger left and top with zero size, and uniting with an
    // empty rectangle still counts its origin. Subtraction trims when the second operand spans the
    // first from side to side and reaches one edge: taking y 0 to 10 from y 5 to 55 leaves y 10,
    // height 45. A negative width comes out as 0 even when the operands do not touch.
    const Case cases[] = {
        {Intersect, {0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},
        {Intersect, {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {Intersect, {0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}},
        {Unite, {0, 0, 0, 0}, {10, 10, 5, 5}, {0, 0, 15, 15}},
        {Unite, {5, 5, 2, 2}, {0, 8, 1, 1}, {0, 5, 7, 4}},
        {Subtract, {10, 5, 50, 50}, {0, 0, 100, 10}, {10, 10, 50, 45}},  // top strip
        {Subtract, {10, 5, 50, 50}, {0, 40, 100, 100}, {10, 5, 50, 35}}, // bottom strip
        {Subtract, {10, 5, 50, 50}, {0, 20, 100, 10}, {10, 5, 50, 50}},  // band: would split
        {Subtract, {10, 5, 50, 50}, {0, 0, 30, 100}, {30, 5, 30, 50}},   // left strip
        {Subtract, {10, 5, 50, 50}, {40, 0, 30, 100}, {10, 5, 30, 50}},  // right strip
        {Subtract, {10, 5, 50, 50}, {20, 20, 5, 5}, {10, 5, 50, 50}},    // inside: nothing
        {Subtract, {10, 5, 50, 50}, {0, 0, 100, 100}, {10, 100, 50, 0}}, // covers all
        {Subtract, {10, 5, -4, 50}, {200, 200, 1, 1}, {10, 5, 0, 50}},
    };
    for (const Case& c : cases)
    {
        // Unite and Subtract change their first argument in place, so they work on a copy of the
        // table entry.
        C2DRectangle result = c.a;
        switch (c.op)
        {
        case Intersect:
            result = Intersection(c.a, c.b);
            break;
        case Unite:
            C2DRectangle::Unite(result, c.b);
            break;
        case Subtract:
            C2DRectangle::Subtract(result, c.b);
            break;
        }
        EXPECT_EQ(result, c.expected) << "operation " << c.op << " of " << testing::PrintToString(c.a)
                                      << " and " << testing::PrintToString(c.b);
    }
}

TEST(C2DGeometryTest, CornerConstructionAndNormalize)
{
    EXPECT_EQ(C2DRectangle(C2DPoint(2, 3), C2DPoint(2, 3)), C2DRectangle(2, 3, 1, 1));
    // The size is the corner difference plus one, so 5 - 10 + 1 gives -4.
    C2DRectangle dragged(C2DPoint(10, 10), C2DPoint(5, 5));
    EXPECT_EQ(dragged, C2DRectangle(10, 10, -4, -4));
    // Normalize adds the negative size to the origin and flips its sign: 10 - 4 = 6, size 4.
    dragged.Normalize();
    EXPECT_EQ(dragged, C2DRectangle(6, 6, 4, 4));

    C2DRectangle flat(5, 5, 0, -3);
    flat.Normalize();
    EXPECT_EQ(flat, C2DRectangle(5, 2, 0, 3));
}

TEST(C2DGeometryTest, VectorsMovePointsAndShapes)
{
    C2DVector v(C2DPoint(1, 2), C2DPoint(4, 0));
    EXPECT_EQ(v, C2DVector(3, -2));
    v.Negate();
    EXPECT_EQ(v, C2DVector(-3, 2));
    C2DVector sum(10, 10);
    sum += v;
    EXPECT_EQ(sum, C2DVector(7, 12));

    C2DRectangle r(1, 1, 5, 6);
    r += v;
    EXPECT_EQ(r, C2DRectangle(-2, 3, 5, 6));

    C2DSegment segment({0, 0}, {1, 1});
    segment += C2DVector(1, 2);
    EXPECT_EQ(segment.second, C2DPoint(2, 3));

    // The circle's bounds are twice the radius wide, without the extra one of corner construction:
    // centre 6 less radius 2 gives left 4, width 4.
    C2DCircle circle({5, 5}, 2);
    circle += C2DVector(1, 0);
    EXPECT_EQ(circle.GetBounds(), C2DRectangle(4, 3, 4, 4));

    EXPECT_EQ(C2DSize(-1, -1), C2DSize(-1, -1));
    EXPECT_NE(C2DSize(-1, -1), C2DSize(-1, 0));
    // NaN differs from itself, so a point holding one is unequal even to an identical point.
    EXPECT_FALSE(C2DRealPoint(NAN, 0.0) == C2DRealPoint(NAN, 0.0));
}
