/*
 * Turns folders on disk into a checkable file menu and keeps the checked item, the entry list and
 * the bound objects in agreement. Refresh runs one scan, which recurses through the folders and
 * appends to m_entries in step with the menu, so an entry's index is also what its menu command
 * and the selection parameter carry. Menu clicks and outside changes to the parameter or path lead
 * to Select, which writes the bound objects and then moves the check mark. Folders, roots and file
 * types are read during the scan, so set them before Refresh.
 */
#include "elements/CDirectoryMenuBuilder.h"

#include "core/log/IMessageLog.h"
#include "core/system/CDirectoryWalker.h"
#include "core/system/CFilePath.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/objects/CCaptureParam.h"
#include "gui/menus/CMenu.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace Morvo::AppEngine
{

namespace
{

using FolderId = std::pair<dev_t, ino_t>;

// Takes over a new[] buffer and frees it after copying; null reads as an empty string.
std::string TakeText(char* text)
{
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

Core::CCharString Normalized(const char* path)
{
    System::CFilePath normalized(path);
    normalized.NormalizeSeparators();
    return Core::CCharString(normalized.GetString());
}

// An entry's menu item: selects the entry.
class CSelectEntryCommand final : public Core::ICommand
{
public:
    CSelectEntryCommand(CDirectoryMenuBuilder& builder, int index) : m_builder(builder), m_index(index) {}
    void Execute() override { m_builder.Select(m_index); }

private:
    CDirectoryMenuBuilder& m_builder;
    int m_index;
};

} // namespace

// One pass over the folders. Links count as what they point to, so every
// folder is entered at most once and the depth is bounded.
class CDirectoryMenuBuilder::CScan
{
public:
    explicit CScan(CDirectoryMenuBuilder& builder) : m_builder(builder) {}

    void Folder(const std::string& folder, GUI::IMenu& menu, int depth)
    {
        struct stat info;
        // The insert stands last so that only a real folder within the depth bound is marked as
        // entered. stat follows links, and the device and inode pair identifies a folder whatever
        // path led to it.
        if (depth > kMaxDepth || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !m_entered.insert(FolderId(info.st_dev, info.st_ino)).second)
            return;
        std::vector<std::string> folders;
        std::vector<std::string> files;
        System::CDirectoryWalker walker(folder.c_str());
        for (walker.First(); !walker.IsEnd(); walker.Next())
        {
            const std::string name = walker.GetValue();
            // The folder itself and its parent must not count as sub-folders.
            if (name == "." || name == "..")
                continue;
            struct stat entry;
            // The walker's answer is enough for a folder; otherwise stat decides, so a link to a
            // folder is filed with the folders too.
            const bool isFolder = walker.IsDirectory() || (stat((folder + "/" + name).c_str(), &entry) == 0 &&
                                                           S_ISDIR(entry.st_mode));
            (isFolder ? folders : files).push_back(name);
        }
        for (const std::string& name : folders)
        {
            const std::string path = folder + "/" + name;
            struct stat sub;
            // Makes the same tests as the recursive call, but before the submenu exists, so a
            // folder that would be refused leaves no empty submenu. With kMaxDepth 32, a folder at
            // depth 32 is still listed but its sub-folders are skipped.
            if (depth + 1 > kMaxDepth || stat(path.c_str(), &sub) != 0 ||
                m_entered.count(FolderId(sub.st_dev, sub.st_ino)))
                continue;
            auto* submenu = new GUI::CMenu(name.c_str());
            menu.AddSubMenu(submenu, true);
            Folder(path, *submenu, depth + 1);
        }
        // File returns false only for the entry bound, and m_warned lasts for the scan, so the log
        // gets one warning however many files are left out.
        for (const std::string& name : files)
            if (!File(folder + "/" + name, menu) && !m_warned)
            {
                m_warned = true;
                const std::string text = "Too many files, some left out of the menu: " + folder;
                m_builder.m_log.Log(Core::IMessageLog::kWarning, text.c_str(), 0);
            }
    }

private:
    // False when the entry was refused for the bound.
    bool File(const std::string& fullPath, GUI::IMenu& menu)
    {
        System::CFilePath path(fullPath.c_str());
        const std::string extension = TakeText(path.GetExtension());
        // An empty set accepts every file. Otherwise the extension must equal a stored one
        // exactly, including case.
        if (!m_builder.m_extensions.empty() && !m_builder.m_extensions.count(extension))
            return true;
        const std::string name = TakeText(path.GetNameWithoutExtension());
        if (name.empty())
            return true;
        // Tested after the filters, so files that would not be listed anyway cause no warning.
        // Indexes run from 0 to 4095; the next file is refused.
        if (m_builder.GetEntryCount() >= kMaxEntries)
            return false;
        SEntry entry;
        entry.path = Normalized(fullPath.c_str());
        // The first root that contains the file wins, so the order of AddRootPath calls matters.
        // Outside every root the entry keeps its full path and root -1.
        for (size_t root = 0; root < m_builder.m_roots.size(); ++root)
        {
            System::CFilePath relative(fullPath.c_str());
            if (relative.MakeRelative(m_builder.m_roots[root].GetString()))
            {
                entry.path = relative.GetString();
                entry.root = static_cast<int>(root);
                break;
            }
        }
        entry.name = name.c_str();
        // The count before the push_back below is the index this entry will get, so nothing may be
        // added to m_entries in between.
        auto* action = new DataModel::Objects::CAction(
            new CSelectEntryCommand(m_builder, m_builder.GetEntryCount()), true);
        action->GetWritableInfo().SetName(name.c_str());
        entry.item = menu.AddAction(action, true, nullptr);
        entry.menu = &menu;
        auto& entries = m_builder.m_entries;
        // Grows by doubling: a full capacity of 0 becomes 1, and 4 becomes max(5, 8) = 8.
        if (entries.size() == entries.capacity())
            entries.reserve(std::max<size_t>(entries.size() + 1, entries.capacity() * 2));
        entries.push_back(std::move(entry));
        return true;
    }

    CDirectoryMenuBuilder& m_builder;
    std::set<FolderId> m_entered;
    bool m_warned = false;
};

CDirectoryMenuBuilder::CDirectoryMenuBuilder(GUI::IMenu& menu, Core::IMessageLog& log)
    : m_menu(menu), m_log(log)
{
}

CDirectoryMenuBuilder::~CDirectoryMenuBuilder()
{
    Disconnect();
}

void CDirectoryMenuBuilder::AddFolder(const char* folder)
{
    m_folders.push_back(Normalized(folder));
}

void CDirectoryMenuBuilder::AddRootPath(const char* root)
{
    Core::CCharString normalized = Normalized(root);
    // An empty root is dropped and takes no index; root indexes count only the roots kept here.
    if (normalized.GetLength() > 0)
        m_roots.push_back(std::move(normalized));
}

void CDirectoryMenuBuilder::SetFileTypes(const char* patterns)
{
    std::string text = patterns ? patterns : "";
    size_t start = 0;
    while (start <= text.size())
    {
        // Without a further semicolon, find gives npos and min turns it into the text's end. For
        // "*.wav;*.aif" the passes cover 0 to 5 and 6 to 11, storing ".wav" and ".aif"; start then
        // becomes 12 and the loop ends.
        const size_t end = std::min(text.find(';', start), text.size());
        // Every "*." reads as ".".
        std::string pattern;
        for (size_t i = start; i < end; ++i)
            if (!(text[i] == '*' && i + 1 < end && text[i + 1] == '.'))
                pattern += text[i];
        // "*.*" also arrives here as ".*", because only a star directly before a dot is dropped.
        // Clearing the set is what makes the scan accept every file.
        if (pattern == ".*")
        {
            m_extensions.clear();
            return;
        }
        if (!pattern.empty())
            m_extensions.insert(pattern);
        start = end + 1;
    }
}

int CDirectoryMenuBuilder::ReadRootIndex() const
{
    // -1 makes Find ignore the root when no parameter is bound.
    return m_rootIndex ? static_cast<int>(m_rootIndex->GetValue()) : -1;
}

void CDirectoryMenuBuilder::Refresh()
{
    Core::CCharString remembered;
    // The path has to be saved before the entries go, since indexes mean nothing after a rescan. A
    // bound path string overrides it below.
    if (IsValid(m_selection))
        remembered = m_entries[m_selection].path;
    else
        m_selection = -1;
    if (m_filePath)
        remembered = Normalized(m_filePath->GetValue());

    m_menu.RemoveAllItems(true);
    m_entries.clear();
    CScan scan(*this);
    for (const Core::CCharString& folder : m_folders)
        scan.Folder(folder.GetString(), m_menu, 0);
    // Three entries give a maximum of 2, and an empty menu gives -1.
    if (m_selectionParam)
        m_selectionParam->GetParamInfo().SetMax(GetEntryCount() - 1);

    const int found = Find(remembered.GetString(), ReadRootIndex());
    const int previous = m_selection;
    // The old item indexes are gone with the items.
    m_selection = -1;
    // With an unchanged index only the new item's check mark is set, and the bound objects are not
    // written. m_selection had to be reset first, or UpdateCheckStates would see no change and
    // return.
    if (found == previous)
        UpdateCheckStates(found);
    else
        Select(found);
}

int CDirectoryMenuBuilder::Find(const char* path, int rootIndex) const
{
    const std::string wanted = path ? path : "";
    for (int i = 0; i < GetEntryCount(); ++i)
        if (wanted == m_entries[i].path.GetString() && (rootIndex == -1 || m_entries[i].root == rootIndex))
            return i;
    // The second search drops the root condition; it passes -1, so the recursion goes one level at
    // most.
    return rootIndex == -1 ? -1 : Find(path, -1);
}

void CDirectoryMenuBuilder::Select(int index)
{
    if (IsValid(index))
    {
        // A copy, because writing the bound objects can run listeners that change m_entries.
        const SEntry entry = m_entries[index];
        // The root is written before the path: a path listener that runs during the write looks
        // the file up with the root index read back from this parameter.
        if (m_rootIndex)
        {
            m_rootIndex->BeginCapture();
            m_rootIndex->SetValue(entry.root);
            m_rootIndex->EndCapture();
        }
        if (m_filePath)
        {
            m_filePath->BeginCapture();
            m_filePath->SetValue(entry.path.GetString());
            m_filePath->EndCapture();
        }
        if (m_fileName)
        {
            m_fileName->BeginCapture();
            m_fileName->SetValue(entry.name.GetString());
            m_fileName->EndCapture();
        }
        if (m_selectionParam)
        {
            // The listener is off during the write, so the builder's own change does not come back
            // through OnSelectionChanged as an outside one.
            m_selectionParam->GetValueChangedEvent()->RemoveListener(&m_selectionListener);
            m_selectionParam->BeginCapture();
            m_selectionParam->SetValue(index);
            m_selectionParam->EndCapture();
            m_selectionParam->GetValueChangedEvent()->AddListener(m_selectionListener);
        }
    }
    UpdateCheckStates(index);
}

void CDirectoryMenuBuilder::UpdateCheckStates(int index)
{
    // Also ends a nested Select cheaply: once an inner call has moved the mark, the outer one
    // finds nothing to do.
    if (index == m_selection)
        return;
    if (IsValid(m_selection))
        m_entries[m_selection].menu->SetItemChecked(m_entries[m_selection].item, false);
    if (IsValid(index))
        m_entries[index].menu->SetItemChecked(m_entries[index].item, true);
    m_selection = index;
}

void CDirectoryMenuBuilder::OnSelectionChanged()
{
    const int index = static_cast<int>(m_selectionParam->GetValue());
    // An index outside the entries, such as -1, leaves the present selection and its check mark
    // alone.
    if (!IsValid(index))
        return;
    Select(index);
    // Select alone does not announce a menu change; this does, if the menu's event can be
    // notified.
    if (auto* notify = dynamic_cast<Core::INotify*>(&m_menu.GetChangedEvent()))
        notify->Notify();
}

void CDirectoryMenuBuilder::SyncToFilePath()
{
    const Core::CCharString path = Normalized(m_filePath->GetValue());
    // Skips the search when the selected entry already has this path. A path with no entry gives
    // Select(-1), which removes the check mark and leaves the string as it is.
    if (!IsValid(m_selection) || !(m_entries[m_selection].path == path))
        Select(Find(path.GetString(), ReadRootIndex()));
}

void CDirectoryMenuBuilder::OnFilePathChanged()
{
    SyncToFilePath();
}

void CDirectoryMenuBuilder::SetFilePathString(DataModel::ICaptureString* string)
{
    if (m_filePath)
        m_filePath->GetValueChangedEvent()->RemoveListener(&m_filePathListener);
    m_filePath = string;
    if (!m_filePath)
        return;
    // Syncing before the listener is added keeps the values Select writes here from calling back.
    SyncToFilePath();
    m_filePath->GetValueChangedEvent()->AddListener(m_filePathListener);
}

void CDirectoryMenuBuilder::SetSelectionParam(DataModel::Objects::CCaptureParam* param)
{
    if (m_selectionParam)
        m_selectionParam->GetValueChangedEvent()->RemoveListener(&m_selectionListener);
    m_selectionParam = param;
    if (m_selectionParam)
        m_selectionParam->GetValueChangedEvent()->AddListener(m_selectionListener);
}

void CDirectoryMenuBuilder::Disconnect()
{
    // The setters remove the listeners, so the bound objects must still be alive here. The
    // destructor calls this too; a second run finds null pointers and does nothing.
    SetFilePathString(nullptr);
    SetSelectionParam(nullptr);
    m_fileName = nullptr;
    m_rootIndex = nullptr;
}

} // namespace Morvo::AppEngine
