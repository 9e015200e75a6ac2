#pragma once

#include "PluginTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace VandrelHost
{

class CPluginInstance;

// Answers the file of a preset named without a path, or nothing with the
// reason in `error`.
using PresetLookup = std::function<std::optional<std::string>(const std::string& name, std::string* error)>;

// One loaded plug-in module: dlopen, its one entry, module open and close,
// the effect types. Instances keep the loaded code alive, so destroying
// the module before them is safe; Reload waits for them to be gone.
class CPluginModule
{
public:
    struct SLoaded;

    // Loads and opens the module. Null with the reason in `error`;
    // `openFailed` tells a module that loads but refuses to open (a plug-in
    // failure) from a path that holds no plug-in (bad input).
    static std::unique_ptr<CPluginModule> Load(const std::string& path, std::string* error,
                                               bool* openFailed = nullptr);

    // Where the host looks for the plug-in when no path is given: then
    // $VANDREL_PLUGIN, the build's own module, and <exe dir>/../plugins.
    static std::string Locate(const std::string& explicitPath);

    ~CPluginModule();
    CPluginModule(const CPluginModule&) = delete;
    CPluginModule& operator=(const CPluginModule&) = delete;

    const std::string& Path() const { return m_path; }
    const std::string& MakerName() const { return m_makerName; }
    RTKFourCC MakerCode() const { return m_makerCode; }
    const std::string& ProductNames() const { return m_productNames; }
    const std::vector<STypeInfo>& Types() const { return m_types; }
    // The first type with these main channel counts, else -1.
    int FindType(int in, int out) const;

    // The loaded code's base address, the handle its window classes carry;
    // null while nothing is loaded.
    const void* CodeBase() const;

    // A new initialised instance, or null when the plug-in refuses it.
    std::unique_ptr<CPluginInstance> Create(int type, const SInstanceConfig& config = {});

    // Closes, unloads and loads the module again, so its per-process state
    // starts afresh. Refused while instances live. `whileUnloaded` runs
    // between dlclose and the new dlopen.
    bool Reload(std::string* error, const std::function<void()>& whileUnloaded = {});

    // Where the plug-in's log lines go (see CHostViewServices), also after
    // a reload; the stream must outlive the module and its instances.
    void SetLogStream(std::ostream* stream);

    // How instances find presets named without a path.
    void SetPresetLookup(PresetLookup lookup) { m_presetLookup = std::move(lookup); }
    const PresetLookup& GetPresetLookup() const { return m_presetLookup; }

private:
    CPluginModule() = default;
    bool Open(std::string* error, bool* openFailed);

    std::string m_path;
    std::shared_ptr<SLoaded> m_loaded;
    std::string m_makerName;
    RTKFourCC m_makerCode = 0;
    std::string m_productNames;
    std::vector<STypeInfo> m_types;
    PresetLookup m_presetLookup;
    std::ostream* m_log = nullptr;
};

} // namespace VandrelHost
