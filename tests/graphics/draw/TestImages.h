#pragma once

#include "graphics/draw/CBitmap.h"

#include "ws/test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace GraphicsTest
{

// Every test runs in a window-system session.
struct GraphicsFixture : testing::Test
{
    ws::test::Session session;
};

// The premultiplied pixels of a 32-bit bitmap.
inline ws::test::Image ImageOf(const Morvo::Graphics::IBitmap& bitmap)
{
    ws::test::Image image;
    const auto size = bitmap.GetSize();
    image.w = size.width;
    image.h = size.height;
    image.pixels.resize(size_t(image.w) * size_t(image.h));
    if (!image.pixels.empty())
        std::memcpy(image.pixels.data(), bitmap.GetPixels(), image.pixels.size() * 4);
    return image;
}

// An image computed by a plain loop over its pixels.
inline ws::test::Image Expected(int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    ws::test::Image image;
    image.w = w;
    image.h = h;
    image.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y);
    return image;
}

// Writes the expected image beside the artifacts and compares the drawn one
// with it; a mismatch leaves the drawn image and a diff there too.
inline bool Matches(const ws::test::Image& drawn, const ws::test::Image& expected, const std::string& name,
                    int maxDelta = 0)
{
    const std::string path = ws::test::artifact_dir() + "/graphics_" + name + ".png";
    if (!expected.write_png(path))
        return false;
    return ws::test::matches_png(drawn, path, maxDelta, 0);
}

// The bounding box of the pixels whose alpha exceeds `threshold` (x, y,
// width, height); all zero when there are none.
struct InkBox
{
    int x = 0, y = 0, width = 0, height = 0;
};
inline InkBox InkOf(const ws::test::Image& image, uint32_t threshold = 0x40)
{
    int left = image.w, top = image.h, right = -1, bottom = -1;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
            if ((image.pixels[size_t(y) * size_t(image.w) + size_t(x)] >> 24) > threshold)
            {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0)
        return InkBox();
    return InkBox{left, top, right - left + 1, bottom - top + 1};
}

} // namespace GraphicsTest
