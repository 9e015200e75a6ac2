#pragma once

#include "core/events/IDisconnect.h"
#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"
#include "datamodel/CaptureInterfaces.h"

#include <set>
#include <string>
#include <vector>

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::DataModel::Objects
{
class CCaptureParam;
}

namespace Morvo::GUI
{
class IMenu;
}

namespace Morvo::AppEngine
{

// Fills a menu with the files found under folders, one entry per file, and
// keeps the chosen file in step with the bound string and parameter
// objects (all borrowed and optional). Sub-folders become submenus before
// the files of their level. A folder reached again through a link is
// entered once per scan, nothing deeper than kMaxDepth levels is entered,
// and one scan adds at most kMaxEntries files. GUI thread only.
class CDirectoryMenuBuilder : public Core::IDisconnect
{
public:
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxEntries = 4096;

    // The menu and the log are borrowed and outlive the builder.
    CDirectoryMenuBuilder(GUI::IMenu& menu, Core::IMessageLog& log);
    ~CDirectoryMenuBuilder() override;
    CDirectoryMenuBuilder(const CDirectoryMenuBuilder&) = delete;
    CDirectoryMenuBuilder& operator=(const CDirectoryMenuBuilder&) = delete;

    // Normalised and kept in order.
    void AddFolder(const char* folder);
    void AddRootPath(const char* root);
    // "*." reads as "."; ".*" accepts every file and ends the list.
    void SetFileTypes(const char* patterns);

    // Rescans the folders and selects the remembered file again (by the
    // bound path when there is one), else nothing.
    void Refresh();
    // Writes the entry to the bound objects, each in a gesture of its own;
    // an invalid index only moves the check mark away.
    void Select(int index);
    // The first entry with the path (and root index unless -1); failing
    // that with a root index, any entry with the path; -1 when none.
    int Find(const char* path, int rootIndex) const;

    void SetFilePathString(DataModel::ICaptureString* string);
    void SetFileNameString(DataModel::ICaptureString* string) { m_fileName = string; }
    // Its range follows the entries: -1 to the last index.
    void SetSelectionParam(DataModel::Objects::CCaptureParam* param);
    void SetRootIndexParam(DataModel::ICaptureParam* param) { m_rootIndex = param; }

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    int GetSelection() const { return m_selection; }
    const char* GetEntryPath(int index) const { return m_entries[index].path.GetString(); }

    void Disconnect() override;

private:
    struct SEntry
    {
        Core::CCharString path;
        Core::CCharString name;
        int item = -1;
        GUI::IMenu* menu = nullptr;
        int root = -1;
    };
    class CScan;

    bool IsValid(int index) const { return index >= 0 && index < GetEntryCount(); }
    int ReadRootIndex() const;
    void UpdateCheckStates(int index);
    void OnSelectionChanged();
    void OnFilePathChanged();
    void SyncToFilePath();

    std::vector<Core::CCharString> m_folders;
    std::vector<Core::CCharString> m_roots;
    std::set<std::string> m_extensions;
    Core::TCommand<CDirectoryMenuBuilder> m_selectionListener{this,
                                                              &CDirectoryMenuBuilder::OnSelectionChanged};
    Core::TCommand<CDirectoryMenuBuilder> m_filePathListener{this, &CDirectoryMenuBuilder::OnFilePathChanged};
    GUI::IMenu& m_menu;
    Core::IMessageLog& m_log;
    std::vector<SEntry> m_entries;
    DataModel::ICaptureString* m_filePath = nullptr;
    DataModel::ICaptureString* m_fileName = nullptr;
    DataModel::Objects::CCaptureParam* m_selectionParam = nullptr;
    DataModel::ICaptureParam* m_rootIndex = nullptr;
    int m_selection = -1;
};

} // namespace Morvo::AppEngine
