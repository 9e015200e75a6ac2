/*
 * Checks FindOpaqueRows on small bitmaps: it must return the longest unbroken run of rows in which
 * no pixel is below full alpha.
 */
#include "TestImages.h"

#include "graphics/draw/OpaqueRows.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace Morvo::Graphics;
using Morvo::Core::C2DSize;

namespace
{

struct OpaqueRows : GraphicsTest::GraphicsFixture
{
};

TEST_F(OpaqueRows, LongestRunOfRowsWithoutASinglePixelBelowFullAlpha)
{
    struct Case
    {
        const char* name;
        int width, height, bits;
        std::vector<std::pair<int, int>> clear; // x, y of pixels below full alpha
        // The bottom row is exclusive, and 0, 0 means no such row. With pixels cleared in rows 4
        // and 15 of 20, the runs are 0 to 3, 5 to 14 and 16 to 19, so the answer is 5, 15.
        int top, bottom;
    } cases[] = {
        {"all opaque", 37, 9, 32, {}, 0, 9},
        {"rounded corners", 40, 20, 32, {{0, 0}, {39, 1}, {0, 18}, {39, 19}}, 2, 18},
        {"longest of two runs", 33, 20, 32, {{5, 4}, {32, 15}}, 5, 15},
        {"the tail past the last block", 35, 6, 32, {{34, 2}}, 3, 6},
        {"inside a block", 64, 6, 32, {{21, 1}}, 2, 6},
        {"none", 16, 3, 32, {{0, 0}, {1, 1}, {2, 2}}, 0, 0},
        {"not 32 bits", 16, 3, 24, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDIBBitmap bitmap(C2DSize(c.width, c.height), c.bits);
        if (c.bits == 32)
        {
            auto* pixels = static_cast<uint32_t*>(bitmap.GetPixels());
            std::fill_n(pixels, c.width * c.height, 0xFF102030u);
            // Alpha 0xFE is just one below full, so a test that only looks for clear pixels would
            // miss it.
            for (const auto& [x, y] : c.clear)
                pixels[y * c.width + x] = 0xFE102030u;
        }
        const SOpaqueRows rows = FindOpaqueRows(bitmap);
        EXPECT_EQ(rows.top, c.top);
        EXPECT_EQ(rows.bottom, c.bottom);
    }
}

} // namespace
