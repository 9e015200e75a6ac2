#include <cairo.h>

#include <cstdlib>

namespace
{

// The library never resets cairo (a host may share it); the test binary
// does, so the leak checker sees only real leaks. It runs at exit after
// every function-local static made during the tests (the default font, the
// font caches) is destroyed: exit handlers run in reverse order of
// registration, and this one is registered before main.
[[maybe_unused]] const int g_reset = std::atexit([] { cairo_debug_reset_static_data(); });

} // namespace
