/*
 * Runs the two preset commands: one writes a preset file from the in-process plug-in with chosen
 * parameter values, the other prints the numbered presets. Saving parses all arguments first, then
 * checks each setting against the effect, and only then applies the values and writes the file.
 * Listing either scans the preset folders that belong to the opened module or asks the in-process
 * plug-in's presets manager, depending on the chosen backend.
 */
#include "PresetSave.h"

#include "CPluginProcessor.h"
#include "CPluginModule.h"
#include "HostCommandLine.h"
#include "HostOptions.h"
#include "ModulePresets.h"
#include "ParamSetting.h"
#include "PresetLookup.h"

#include "plugin/presets/IPresetsManager.h"

#include <ostream>

namespace VandrelHost
{

namespace
{
const char* const kUsage = "usage: vandrel-host preset save OUT.preset [--set \"Name=value\"]...\n";
const char* const kPresetsUsage = "usage: vandrel-host presets\n"
                                  "  lists the factory presets, then the user presets, each with its number\n";

int Fail(std::ostream& err, const std::string& message)
{
    err << "vandrel-host: " << message << '\n';
    return kExitBadInput;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

int RunPresetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Looked at before the "save" check, so help is given whichever word comes first.
    if (args.size() >= 2 && args[1] == "--help")
    {
        out << kUsage;
        return kExitSuccess;
    }
    if (args.empty() || args[0] != "save")
        return Fail(err, "preset needs \"save OUT.preset\" (see vandrel-host preset --help)");
    std::string output;
    std::vector<std::string> settings;
    for (size_t i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--help")
        {
            out << kUsage;
            return kExitSuccess;
        }
        if (args[i] == "--set")
        {
            if (i + 1 >= args.size())
                return Fail(err, "--set needs a value");
            // The next argument is consumed here whatever it looks like, so "--set --help" is a
            // setting and not a request for help.
            settings.push_back(args[++i]);
            continue;
        }
        // A lone "-" is not an option; it counts as the output name and then fails the ending
        // check below.
        if (args[i].size() > 1 && args[i][0] == '-')
            return Fail(err, "unknown option \"" + args[i] + "\"");
        if (!output.empty())
            return Fail(err, "preset save takes one OUT.preset");
        output = args[i];
    }
    if (output.empty() || !EndsWith(output, ".preset"))
        return Fail(err, "preset save needs an output ending in .preset");

    CPluginProcessor plugin;
    if (!plugin.IsValid())
    {
        err << "vandrel-host: the effect could not be created\n";
        return kExitEffectFailed;
    }
    // Names and values are checked before anything is written.
    std::vector<CParamSetting> values;
    std::string error;
    // Parsing needs the effect, since names and ranges come from its parameters. One bad setting
    // ends the command before any value is applied.
    for (const std::string& text : settings)
    {
        CParamSetting setting;
        if (!ParseParamSetting(plugin, text, setting, error))
            return Fail(err, error);
        values.push_back(setting);
    }
    // Sample rate, channel count and block size; nothing is rendered here, so no input file
    // supplies them.
    plugin.Initialize(44100.0, 2, 512);
    // The exact values, as the recipes give them.
    for (const CParamSetting& setting : values)
        plugin.SetParam(setting.index, setting.value);
    const bool saved = plugin.GetPresets().SavePreset(output.c_str());
    if (!saved)
    {
        err << "vandrel-host: cannot write \"" << output << "\"\n";
        return kExitEffectFailed;
    }
    out << "preset: " << output << '\n';
    return kExitSuccess;
}

int RunPresetsCommand(const std::vector<std::string>& args, const SHostOptions& options, const SRunOptions& run,
                      std::ostream& out, std::ostream& err)
{
    if (args.size() > 1 && args[1] == "--help")
    {
        out << kPresetsUsage;
        return kExitSuccess;
    }
    if (args.size() > 1)
        return Fail(err, "presets takes no arguments (see vandrel-host presets --help)");
    if (run.backend == EProcessBackend::kModule)
    {
        int code = kExitSuccess;
        const std::unique_ptr<CPluginModule> module = OpenPlugin(options, err, code);
        // `code` was filled in by OpenPlugin, so its exit code is passed on as it is.
        if (!module)
            return code;
        // The module is opened to learn its path; the presets themselves come from the folders on
        // disk.
        PrintPresets(ListModulePresets(module->Path()), out);
        return kExitSuccess;
    }
    CPluginProcessor plugin;
    if (!plugin.IsValid())
    {
        err << "vandrel-host: the effect could not be created\n";
        return kExitEffectFailed;
    }
    PrintPresets(ListPresets(plugin.GetPresets()), out);
    return kExitSuccess;
}

} // namespace VandrelHost
