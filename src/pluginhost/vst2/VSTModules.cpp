#include "pluginhost/vst2/VSTModules.h"

#include "core/system/CFilePath.h"
#include "pluginhost/vst2/CVSTPluginAdapter.h"
#include "pluginhost/vst2/VSTHostCallback.h"
#include "pluginhost/vst2/abi/VSTCalls.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

namespace Morvo::Audio::VSTHost
{

namespace
{

// A shell listing ends at this many plug-ins whatever the module answers.
constexpr int kMaxShellPlugins = 10000;

// Entry calls run one at a time: the announced ID is one value for the
// whole process.
std::mutex& EntryLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<int32_t> g_currentShellID{0};

// Owns a dlopen handle until released.
struct CModuleHandle
{
    // An empty name would give the program itself.
    explicit CModuleHandle(const char* path)
        : handle(path && *path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr)
    {
    }
    CModuleHandle(const CModuleHandle&) = delete;
    CModuleHandle& operator=(const CModuleHandle&) = delete;
    ~CModuleHandle()
    {
        if (handle)
            dlclose(handle);
    }
    void* Release() { return std::exchange(handle, nullptr); }

    void* handle;
};

// The symbol, when the module itself defines it: dlsym also searches the
// module's dependencies, and a "main" found there is not its entry point.
void* FindOwnSymbol(void* module, const char* name)
{
    void* symbol = dlsym(module, name);
    if (!symbol)
        return nullptr;
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(symbol, &info) || !info.dli_fname ||
        !map->l_name || std::strcmp(info.dli_fname, map->l_name) != 0)
        return nullptr;
    return symbol;
}

Abi::VSTPluginMainProc FindEntry(void* module)
{
    void* entry = FindOwnSymbol(module, "VSTPluginMain");
    if (!entry)
        entry = FindOwnSymbol(module, "main");
    return reinterpret_cast<Abi::VSTPluginMainProc>(entry);
}

Abi::AEffect* CallEntry(Abi::VSTPluginMainProc entry, int32_t pluginID)
{
    std::lock_guard<std::mutex> lock(EntryLock());
    g_currentShellID = pluginID;
    Abi::AEffect* effect = entry(&VSTHostCallback);
    g_currentShellID = 0;
    return effect;
}

// Null unless the record is a plug-in this host can run. A plug-in record
// without processReplacing is closed again; anything else is not touched.
Abi::AEffect* CheckEffect(Abi::AEffect* effect)
{
    if (!effect || effect->magic != Abi::kEffectMagic)
        return nullptr;
    if (!effect->processReplacing)
    {
        Abi::Dispatch(effect, Abi::effClose);
        return nullptr;
    }
    return effect;
}

Abi::AEffect* OpenEffect(CModuleHandle& module, int32_t pluginID)
{
    if (!module.handle)
        return nullptr;
    Abi::VSTPluginMainProc entry = FindEntry(module.handle);
    return entry ? CheckEffect(CallEntry(entry, pluginID)) : nullptr;
}

Core::CCharString FileTitle(const char* path)
{
    System::CFilePath file(path);
    return Core::CCharString(file.GetNameWithoutExtension(), true);
}

} // namespace

int32_t CurrentShellPluginID()
{
    return g_currentShellID.load();
}

CVSTPluginAdapter* CreateVSTPluginAdapter(const char* path, int32_t pluginID)
{
    CModuleHandle module(path);
    Abi::AEffect* effect = OpenEffect(module, pluginID);
    if (!effect)
        return nullptr;
    try
    {
        auto* adapter = new CVSTPluginAdapter(effect, module.handle, FileTitle(path));
        module.Release();
        return adapter;
    }
    catch (const std::exception&)
    {
        // The adapter closed the plug-in; the module goes with `module`.
        return nullptr;
    }
}

std::vector<VSTPluginEntry> EnumerateVSTPlugins(const char* path)
{
    std::vector<VSTPluginEntry> entries;
    CModuleHandle module(path);
    Abi::AEffect* effect = OpenEffect(module, 0);
    if (!effect)
        return entries;
    effect->resvd1 = 0;
    effect->resvd2 = 0;
    if (Abi::Dispatch(effect, Abi::effGetPlugCategory) == Abi::kPlugCategShell)
    {
        std::unordered_set<int32_t> seen;
        char name[Abi::kVstShellNameSize];
        while (static_cast<int>(entries.size()) < kMaxShellPlugins)
        {
            std::memset(name, 0, sizeof name);
            const auto id =
                static_cast<int32_t>(Abi::Dispatch(effect, Abi::effShellGetNextPlugin, 0, 0, name));
            name[sizeof name - 1] = 0;
            if (id == 0 || !seen.insert(id).second)
                break;
            entries.push_back({id, Core::CCharString(name)});
        }
    }
    else
    {
        Abi::Dispatch(effect, Abi::effOpen);
        entries.push_back({0, FileTitle(path)});
    }
    Abi::Dispatch(effect, Abi::effClose);
    return entries;
}

} // namespace Morvo::Audio::VSTHost
