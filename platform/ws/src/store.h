#pragma once

#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;

// Exported as well: the test driver (ws_test) reaches these internals.
#pragma GCC visibility push(default)

namespace ws::detail
{

// Larger stores are not allocated: painting then draws nothing.
inline constexpr size_t kStoreMaxSide = 16384;
inline constexpr size_t kStoreMaxPixels = size_t(1) << 26;

// The backing store of a top-level window's client area (ARGB32).
struct Store
{
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();
};

} // namespace ws::detail

#pragma GCC visibility pop
