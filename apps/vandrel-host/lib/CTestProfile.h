#pragma once

#include <optional>
#include <string>

namespace VandrelHost
{

// Points the plug-in's per-user folders into `folder`: HOME, then
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_DOCUMENTS_DIR under it. Creates
// the folder. Only before the module loads and before any thread starts,
// since it changes the environment.
bool UseProfileFolder(const std::string& folder, std::string* err);

// A fresh temporary profile for the life of the object: the folder is made
// and used as above, and on destruction the earlier environment comes back
// and the folder goes.
class CTestProfile
{
public:
    CTestProfile();
    ~CTestProfile();
    CTestProfile(const CTestProfile&) = delete;
    CTestProfile& operator=(const CTestProfile&) = delete;

    // Empty when the folder could not be made.
    const std::string& Folder() const { return m_folder; }

private:
    static constexpr int kVariables = 4;
    std::string m_folder;
    std::optional<std::string> m_saved[kVariables];
};

} // namespace VandrelHost
