/*
 * Works out the default folders and file extensions of VST 2 and VST 3 modules. Both folder
 * getters go through Folder, which computes the two paths together under a lock and then returns
 * the kept strings until a reset clears the flag.
 */
#include "pluginhost/vst2/VSTPluginFolders.h"

#include "core/system/CFilePath.h"

#include <cstdlib>
#include <mutex>

namespace Morvo::Audio::VSTHost
{

namespace
{

struct CFolders
{
    std::mutex lock;
    bool known = false;
    Core::CCharString vst;
    Core::CCharString vst3;
};

CFolders& Folders()
{
    static CFolders folders;
    return folders;
}

Core::CCharString Folder(bool vst3)
{
    CFolders& folders = Folders();
    std::lock_guard<std::mutex> lock(folders.lock);
    if (!folders.known)
    {
        const char* base = std::getenv("VANDREL_PLUGINS_BASE");
        // An unset and an empty variable both give /usr/lib. A base of /tmp/x/ gives /tmp/x/vst/
        // and /tmp/x/vst3/.
        System::CFilePath root(base && *base ? base : "/usr/lib");
        root.NormalizeSeparators();
        root.RemoveTrailingSeparators();
        System::CFilePath vstFolder(root.GetString());
        vstFolder.AppendComponent("vst");
        vstFolder.AddTrailingSeparator();
        System::CFilePath vst3Folder(root.GetString());
        vst3Folder.AppendComponent("vst3");
        vst3Folder.AddTrailingSeparator();
        folders.vst = vstFolder.GetString();
        folders.vst3 = vst3Folder.GetString();
        folders.known = true;
    }
    // The returned string is constructed before the lock is released.
    return vst3 ? folders.vst3 : folders.vst;
}

} // namespace

Core::CCharString GetDefaultVSTPluginsFolder()
{
    return Folder(false);
}

Core::CCharString GetDefaultVST3PluginsFolder()
{
    return Folder(true);
}

const char* GetVSTPluginFileExtension()
{
    return "so";
}

const char* GetVST3PluginFileExtension()
{
    return "vst3";
}

void ResetDefaultPluginsFoldersForTesting()
{
    CFolders& folders = Folders();
    std::lock_guard<std::mutex> lock(folders.lock);
    // The old strings stay until the next Folder call overwrites both.
    folders.known = false;
}

} // namespace Morvo::Audio::VSTHost
