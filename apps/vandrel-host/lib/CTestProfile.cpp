/*
 * Redirects the process's per-user folders by rewriting environment variables, and can undo it.
 * CTestProfile saves the old values, then has UseProfileFolder switch to a new temporary folder;
 * its destructor restores the values before deleting the folder.
 */
#include "CTestProfile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace VandrelHost
{

namespace
{

// The order matters: the values in UseProfileFolder and the saved ones in CTestProfile are matched
// by index, and kVariables must equal the length.
constexpr const char* kProfileVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"};

} // namespace

bool UseProfileFolder(const std::string& folder, std::string* err)
{
    std::error_code error;
    const std::filesystem::path root = folder.empty() ? std::filesystem::path() : std::filesystem::absolute(folder, error);
    if (!error && !root.empty())
        std::filesystem::create_directories(root, error);
    if (error || root.empty() || !std::filesystem::is_directory(root))
    {
        if (err)
            *err = "cannot use \"" + folder + "\" as the profile folder";
        return false;
    }
    const std::string base = root.lexically_normal().generic_string();
    // For "/tmp/p" the data folder becomes "/tmp/p/.local/share". Only the root itself is created
    // here.
    const std::string values[] = {base, base + "/.config", base + "/.local/share", base + "/Documents"};
    for (size_t i = 0; i < std::size(kProfileVariables); ++i)
        setenv(kProfileVariables[i], values[i].c_str(), 1);
    return true;
}

CTestProfile::CTestProfile()
{
    // A variable that was not set stays empty in m_saved, so the destructor removes it instead of
    // setting it to an empty string.
    for (int i = 0; i < kVariables; ++i)
        if (const char* value = std::getenv(kProfileVariables[i]))
            m_saved[i] = value;
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-profile-XXXXXX").string();
    if (mkdtemp(pattern.data()) && UseProfileFolder(pattern, nullptr))
        m_folder = pattern;
}

CTestProfile::~CTestProfile()
{
    for (int i = 0; i < kVariables; ++i)
    {
        if (m_saved[i])
            setenv(kProfileVariables[i], m_saved[i]->c_str(), 1);
        else
            unsetenv(kProfileVariables[i]);
    }
    if (!m_folder.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
}

} // namespace VandrelHost
