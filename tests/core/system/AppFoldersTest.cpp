/*
 * Checks how the user's and the shared folders are derived from the environment, and which of them
 * get created. The fixture saves and clears the variables concerned, points HOME into the
 * temporary test folder and restores the old values afterwards, so the lookups resolve inside that
 * folder. The functions hand out each path as a new array through a char**, and the tests take it
 * over in a unique_ptr.
 */
#include "core/system/AppFolders.h"

#include "TempFolder.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Morvo::System;
namespace fs = std::filesystem;

namespace
{
std::string Take(void (*get)(char**))
{
    // Starts non-null so that a function which leaves it alone cannot pass for one that returns
    // null.
    char* out = reinterpret_cast<char*>(1);
    get(&out);
    const std::unique_ptr<char[]> owned(out);
    return out ? out : "(null)";
}
} // namespace

// Points HOME and the XDG variables into the test's folder.
class AppFoldersTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty text, so
            // TearDown can restore either state.
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("HOME", PathOf("home").c_str(), 1);
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        TempFolderTest::TearDown();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(AppFoldersTest, XdgFoldersWithFallbacksAreCreated)
{
    EXPECT_EQ(Take(GetUserAppDataFolder), PathOf("home/.config"));
    EXPECT_TRUE(fs::is_directory(PathOf("home/.config")));
    EXPECT_EQ(Take(GetCommonAppDataFolder), PathOf("home/.local/share"));
    EXPECT_EQ(Take(GetDocumentsFolder), PathOf("home/Documents"));
    EXPECT_TRUE(fs::is_directory(PathOf("home/Documents")));

    // An absolute XDG path replaces the fallback; a relative one counts as unset and leads back to
    // .local/share below HOME.
    setenv("XDG_CONFIG_HOME", PathOf("config").c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(Take(GetUserAppDataFolder), PathOf("config"));
    EXPECT_EQ(Take(GetCommonAppDataFolder), PathOf("home/.local/share"));

    EXPECT_EQ(Take(GetProgramFilesFolder), "/usr/lib");
    EXPECT_EQ(Take(GetProgramFilesX86Folder), "/usr/lib");
    EXPECT_EQ(Take(GetNativeProgramFilesFolder), "(null)");
}

TEST_F(AppFoldersTest, DocumentsFolderFromUserDirectories)
{
    fs::create_directories(PathOf("home/.config"));
    // $HOME is expanded inside the quotes, the blank in the name is kept, and the comment and the
    // music entry are passed over.
    WriteFile("home/.config/user-dirs.dirs", "# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n"
                                             "XDG_DOCUMENTS_DIR=\"$HOME/Docs here\"\n");
    EXPECT_EQ(Take(GetDocumentsFolder), PathOf("home/Docs here"));
    WriteFile("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + PathOf("elsewhere") + "\"\n");
    EXPECT_EQ(Take(GetDocumentsFolder), PathOf("elsewhere"));
}

TEST_F(AppFoldersTest, AppFolderPathsCreateEveryLevel)
{
    char* out = nullptr;
    CreateAppFolderPath(m_root.c_str(), "Maker", "Product", &out);
    std::unique_ptr<char[]> owned(out);
    EXPECT_EQ(std::string(out), PathOf("Maker/Product"));
    EXPECT_TRUE(fs::is_directory(PathOf("Maker/Product")));

    // An empty first name adds no level, so "Alone" lies directly below the root. Each new result
    // goes into owned, which frees the one before.
    CreateAppFolderPath(m_root.c_str(), "", "Alone", &out);
    owned.reset(out);
    EXPECT_EQ(std::string(out), PathOf("Alone"));
    EXPECT_TRUE(fs::is_directory(PathOf("Alone")));

    GetUserAppFolderPath("Maker", "Product", &out);
    owned.reset(out);
    EXPECT_EQ(std::string(out), PathOf("home/.config/Maker/Product"));
    EXPECT_TRUE(fs::is_directory(out));

    // The last level is the file name of the running program, core_tests.
    GetDocumentsFolderPathForHost("Maker", &out);
    owned.reset(out);
    EXPECT_EQ(std::string(out), PathOf("home/Documents/Maker/core_tests"));
    EXPECT_TRUE(fs::is_directory(out));

    GetCommonAppFolderPathForModule(nullptr, &out);
    owned.reset(out);
    EXPECT_EQ(std::string(out), PathOf("home/.local/share/core_tests"));
}

TEST_F(AppFoldersTest, NoFolderIsMadeWhenTheBaseIsUnknown)
{
    // The working directory moves into the test's folder so that a relative "Maker" made by
    // mistake would show up there. It is a setting of the whole process and must be put back.
    const fs::path previous = fs::current_path();
    fs::current_path(m_root);
    char* out = nullptr;
    CreateAppFolderPath("", "Maker", "Product", &out);
    const std::unique_ptr<char[]> owned(out);
    EXPECT_EQ(std::string(out), "Maker/Product");
    EXPECT_FALSE(fs::exists(PathOf("Maker")));
    fs::current_path(previous);
}
