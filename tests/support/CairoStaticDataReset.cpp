#include <gtest/gtest.h>

#include <cairo.h>

namespace
{

// The library never resets cairo (a host may share it); the test binary
// does, once every test is over, so the leak checker sees only real leaks.
class CairoStaticDataReset : public testing::Environment
{
public:
    void TearDown() override { cairo_debug_reset_static_data(); }
};

[[maybe_unused]] testing::Environment* const g_reset =
    testing::AddGlobalTestEnvironment(new CairoStaticDataReset);

} // namespace
