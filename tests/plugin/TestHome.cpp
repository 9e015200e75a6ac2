/*
 * Gives the test program a private home folder, created by the first call of TestHome and deleted
 * when the test environment is torn down.
 */
#include "TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace PluginTests
{

namespace
{
class TestHomeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { TestHome(); }
    void TearDown() override
    {
        // The error_code overload keeps a failed clean-up from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(TestHome(), ignored);
    }
};

// Registered during static initialization, so SetUp runs before the first test; gtest owns and
// deletes the object.
const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new TestHomeEnvironment);
} // namespace

const std::string& TestHome()
{
    static const std::string home = []
    {
        // mkdtemp writes the final name into this array, so it cannot be a literal.
        char pattern[] = "/tmp/plugin_tests_home_XXXXXX";
        const char* folder = mkdtemp(pattern);
        const std::string path = folder ? folder : "/tmp/plugin_tests_home";
        std::filesystem::create_directories(path + "/.config");
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
        return path;
    }();
    return home;
}

std::string NewTestFolder(const char* name)
{
    const std::string folder = TestHome() + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace PluginTests
