/*
 * Walks a folder tree depth first and fills the flat preset list and the folder tree in step, the
 * tree's items being indices into the list. ScanPresets tidies the root path and starts a CScan,
 * whose Scan calls itself for sub-folders. A preset's number is its list index plus the first
 * number, so the order of visits decides the numbering.
 */
#include "plugin/presets/ScanPresets.h"

#include "core/system/CDirectoryWalker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace Morvo::Audio::Plugin
{

namespace
{
constexpr int kMaxDepth = 32;
const char* const kExtension = ".preset";

using FolderId = std::pair<dev_t, ino_t>;

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The platform lists entries in any order; presets are numbered by it.
bool NameOrder(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return Lower(a[i]) < Lower(b[i]);
    // Reached when one name is a prefix of the other, ignoring case: "Pad" comes before "pad 2".
    // The bytewise step then puts "Bass" before "bass", so two different names never tie and the
    // numbering is repeatable.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool HasPresetExtension(const std::string& name)
{
    // Only the last extension counts, and its case matters: "a.b.preset" passes, "a.PRESET" does
    // not.
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot, std::string::npos, kExtension) == 0;
}

class CScan
{
public:
    CScan(PresetFiles& list, CAudioPluginInternalsBase* plugin, int firstNumber)
        : m_list(list), m_plugin(plugin), m_firstNumber(firstNumber)
    {
    }

    int Scan(const std::string& folder, PresetsFolder& tree, std::vector<int>* groupStarts, int depth)
    {
        struct stat info;
        // A folder is known by device and inode, not by path, so a link back to a parent ends here
        // instead of looping. It is marked before its children are visited.
        if (depth > kMaxDepth || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !m_entered.insert(FolderId(info.st_dev, info.st_ino)).second)
            return 0;

        std::vector<std::string> folders;
        std::vector<std::string> files;
        System::CDirectoryWalker walker(folder.c_str());
        for (walker.First(); !walker.IsEnd(); walker.Next())
        {
            const std::string name = walker.GetValue();
            if (name == "." || name == "..")
                continue;
            struct stat entry;
            // Links count as what they point to.
            const bool isFolder = walker.IsDirectory() || (stat((folder + "/" + name).c_str(), &entry) == 0 &&
                                                           S_ISDIR(entry.st_mode));
            (isFolder ? folders : files).push_back(name);
        }
        std::sort(folders.begin(), folders.end(), NameOrder);
        std::sort(files.begin(), files.end(), NameOrder);

        int count = 0;
        for (const std::string& name : folders)
        {
            // This test and the next one repeat the checks at the top of Scan, so that no empty
            // tree node is added for a folder that would be refused.
            if (depth + 1 > kMaxDepth)
                break;
            const std::string path = folder + "/" + name;
            struct stat sub;
            if (stat(path.c_str(), &sub) != 0 || m_entered.count(FolderId(sub.st_dev, sub.st_ino)))
                continue;
            PresetsFolder& child = tree.AddFolder(name.c_str());
            // Taken before the descent, when the list's size is the index the next preset will
            // get: with first number 10 and 3 presets listed, the group starts at 13.
            if (groupStarts)
                groupStarts->push_back(m_firstNumber + static_cast<int>(m_list.GetCount()));
            // The null pointer keeps deeper levels from adding group starts.
            count += Scan(path, child, nullptr, depth + 1);
        }
        bool first = true;
        for (const std::string& name : files)
        {
            if (!HasPresetExtension(name))
                continue;
            const int index = m_list.GetCount();
            if (groupStarts && first)
                groupStarts->push_back(m_firstNumber + index);
            first = false;
            CXMLPresetFile& preset = m_list.Add();
            preset.SetFile(m_firstNumber + index, (folder + "/" + name).c_str());
            preset.SetPlugin(m_plugin);
            tree.AddItem(index);
            ++count;
        }
        return count;
    }

private:
    PresetFiles& m_list;
    CAudioPluginInternalsBase* m_plugin;
    int m_firstNumber;
    std::set<FolderId> m_entered;
};
} // namespace

int ScanPresets(const char* folder, PresetsFolder& tree, PresetFiles& list, CAudioPluginInternalsBase* plugin,
                int firstNumber, std::vector<int>* groupStarts)
{
    if (!folder || !*folder)
        return 0;
    std::string root = folder;
    // "presets//" becomes "presets", so joined paths get one slash; a lone "/" is kept.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    CScan scan(list, plugin, firstNumber);
    return scan.Scan(root, tree, groupStarts, 0);
}

} // namespace Morvo::Audio::Plugin
