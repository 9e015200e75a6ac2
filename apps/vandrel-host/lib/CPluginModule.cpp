/*
 * Finds the plug-in's shared library, loads it, and copies the maker and type descriptions out of
 * the function table its entry answers. Load builds an object and runs Open, and Reload runs the
 * same Open again once the old code is gone. The library handle, function table and view services
 * sit in one shared SLoaded, which the instances hold too, so the last owner to let go closes the
 * library. Create works only while that SLoaded is in place.
 */
#include "CPluginModule.h"

#include "CHostViewServices.h"
#include "CPluginInstance.h"
#include "LoadedModule.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VandrelHost
{

namespace
{

constexpr const char* kModuleFile = "OM Vandrel RTAS.so";

bool IsFile(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ExecutableFolder()
{
    char path[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    std::string text(path, size_t(length));
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

std::string FourCCText(RTKFourCC code)
{
    std::string text = "'";
    // Reads the bytes from the highest down: 0x5063544C gives 'PcTL', while 5 has a zero top byte
    // and comes back as 0x00000005.
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = char((code >> shift) & 0xFF);
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, the second one catches them.
        if (c < 0x20 || c >= 0x7F)
        {
            // A plain number, as controls numbered by their parameter have.
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", unsigned(code));
            return hex;
        }
        text += c;
    }
    return text + "'";
}

// moduleClose is code inside the library, so it must run before dlclose. It is called only after a
// successful moduleOpen; a load that failed earlier just drops its handle.
CPluginModule::SLoaded::~SLoaded()
{
    if (opened)
        api->moduleClose();
    if (handle)
        dlclose(handle);
}

std::string CPluginModule::Locate(const std::string& explicitPath)
{
    // An explicit path or environment value is returned without looking for the file, so a wrong
    // one fails in Open instead of falling through to the next place.
    if (!explicitPath.empty())
        return explicitPath;
    if (const char* fromEnvironment = std::getenv("VANDREL_PLUGIN"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
#ifdef VANDREL_BUILT_PLUGIN
    if (IsFile(VANDREL_BUILT_PLUGIN))
        return VANDREL_BUILT_PLUGIN;
#endif
    const std::string besideProgram = ExecutableFolder() + "/../plugins/" + kModuleFile;
    if (IsFile(besideProgram))
        return besideProgram;
#ifdef VANDREL_BUILT_PLUGIN
    // Nothing was found, yet a path is still returned so that Open's message can name it.
    return VANDREL_BUILT_PLUGIN;
#else
    return besideProgram;
#endif
}

std::unique_ptr<CPluginModule> CPluginModule::Load(const std::string& path, std::string* error, bool* openFailed)
{
    if (openFailed)
        *openFailed = false;
    // make_unique cannot reach the private constructor.
    std::unique_ptr<CPluginModule> module(new CPluginModule);
    module->m_path = path;
    if (!module->Open(error, openFailed))
        return nullptr;
    return module;
}

CPluginModule::~CPluginModule() = default;

bool CPluginModule::Open(std::string* error, bool* openFailed)
{
    const auto fail = [&](const std::string& message, bool pluginFailed) {
        if (error)
            *error = message;
        if (openFailed)
            *openFailed = pluginFailed;
        return false;
    };
    if (!IsFile(m_path))
        return fail("no plug-in module at \"" + m_path + "\"", false);
    auto loaded = std::make_shared<SLoaded>();
    // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its first
    // call. RTLD_LOCAL keeps the plug-in's symbols from resolving those of libraries loaded later.
    loaded->handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loaded->handle)
        return fail("cannot load \"" + m_path + "\": " + Text(dlerror()), false);
    using NewPlugInFunction = const RTKPlugInAPI* (*)(uint32_t);
    auto entry = reinterpret_cast<NewPlugInFunction>(dlsym(loaded->handle, "NewPlugIn"));
    if (!entry)
        return fail("\"" + m_path + "\" is not a plug-in module: it exports no NewPlugIn", false);
    loaded->api = entry(RTK_ABI_VERSION);
    // A table larger than this host's is accepted; a smaller one would lack entries that are read
    // below.
    if (!loaded->api || loaded->api->abiVersion != RTK_ABI_VERSION || loaded->api->size < sizeof(RTKPlugInAPI))
        return fail("\"" + m_path + "\" does not serve interface version " + std::to_string(RTK_ABI_VERSION),
                    false);
    // Set before moduleOpen, so that lines logged while opening have their stream. On a Reload
    // m_log still holds the one set earlier.
    loaded->views.SetLogStream(m_log);
    const int32_t opened = loaded->api->moduleOpen(loaded->views.Table());
    if (opened != RTK_OK)
        return fail("the plug-in refused to open (error " + std::to_string(opened) + ")", true);
    // From here on, each failing return also closes the module, through the destructor of
    // `loaded`.
    loaded->opened = true;

    const RTKPlugInAPI& api = *loaded->api;
    m_makerName = Text(api.makerName());
    m_makerCode = api.makerCode();
    m_productNames = Text(api.productNames());
    m_types.clear();
    const int32_t count = api.typeCount();
    for (int32_t i = 0; i < count; ++i)
    {
        RTKTypeInfo info{};
        if (api.typeInfo(i, &info) != RTK_OK)
            return fail("the plug-in does not describe its type " + std::to_string(i), true);
        STypeInfo type;
        type.typeId = info.typeId;
        type.groupTypeCode = info.groupTypeCode;
        type.category = info.category;
        type.value = info.value;
        type.typeValue = info.typeValue;
        type.inStem = info.inStem;
        type.outStem = info.outStem;
        type.extraStem = info.extraStem;
        type.inChannels = info.inChannels;
        type.outChannels = info.outChannels;
        // Copied, as are the texts, so that the type list does not point into the library once it
        // is unloaded.
        if (info.properties && info.propertyCount > 0)
            type.properties.assign(info.properties, info.properties + info.propertyCount);
        type.names = Text(info.names);
        m_types.push_back(std::move(type));
    }
    // Stored last: after a failure m_loaded stays null, and the half-opened module is released
    // with the local pointer.
    m_loaded = std::move(loaded);
    return true;
}

int CPluginModule::FindType(int in, int out) const
{
    for (size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i].inChannels == in && m_types[i].outChannels == out)
            return int(i);
    return -1;
}

const void* CPluginModule::CodeBase() const
{
    // dladdr finds the loaded object that holds the create function and reports its base; it
    // answers 0 when it finds none.
    Dl_info info;
    if (!m_loaded || !dladdr(reinterpret_cast<const void*>(m_loaded->api->create), &info))
        return nullptr;
    return info.dli_fbase;
}

void CPluginModule::SetLogStream(std::ostream* stream)
{
    m_log = stream;
    if (m_loaded)
        m_loaded->views.SetLogStream(stream);
}

std::unique_ptr<CPluginInstance> CPluginModule::Create(int type, const SInstanceConfig& config)
{
    // After a failed Reload m_types can still list the earlier types, so the index check alone
    // would not do. FindType's -1 ends here as null.
    if (!m_loaded || type < 0 || type >= int(m_types.size()))
        return nullptr;
    RTKInstanceConfig kitConfig{};
    kitConfig.size = sizeof(RTKInstanceConfig);
    // Without MIDI the flag is added to the caller's own, and midiConnected below agrees with it.
    kitConfig.flags = config.flags | (config.midi ? 0u : uint32_t(RTK_CFG_NO_MIDI));
    kitConfig.sampleRate = config.sampleRate;
    kitConfig.maxBlockSize = config.maxBlock;
    kitConfig.hostInputs = config.hostInputs;
    kitConfig.hostOutputs = config.hostOutputs;
    kitConfig.sideChain = config.sideChain;
    kitConfig.sideChainIndex = config.sideChainIndex;
    kitConfig.midiConnected = config.midi ? 1 : 0;
    // Distinct per instance: the plug-in's window-size tokens name it.
    kitConfig.hostReference = ++m_loaded->lastHostReference;
    // The counter has already moved on, so a refused create uses up its number. It lives in
    // SLoaded and therefore starts again after a Reload.
    RTKInstance* instance = m_loaded->api->create(type, &kitConfig);
    if (!instance)
        return nullptr;
    return std::unique_ptr<CPluginInstance>(
        new CPluginInstance(m_loaded, instance, m_presetLookup, kitConfig.hostReference));
}

bool CPluginModule::Reload(std::string* error, const std::function<void()>& whileUnloaded)
{
    // The module's own reference counts as one and each instance adds another, so two live
    // instances make three.
    if (m_loaded && m_loaded.use_count() > 1)
    {
        if (error)
            *error = "cannot reload the plug-in while instances of it live";
        return false;
    }
    // This was the last reference, so moduleClose and dlclose have run before the callback starts,
    // and it may replace the file at m_path.
    m_loaded.reset();
    if (whileUnloaded)
        whileUnloaded();
    // When this fails nothing is loaded, but Reload can be called again, since a null m_loaded
    // passes the check above.
    return Open(error, nullptr);
}

} // namespace VandrelHost
