/*
 * Strips the global options from the front of an argument list, and turns the plug-in option into
 * a loaded module with its preset lookup and log stream attached.
 */
#include "HostOptions.h"

#include "CPluginModule.h"
#include "HostCommandLine.h"
#include "ModulePresets.h"

#include <ostream>

namespace VandrelHost
{

bool TakeHostOptions(std::vector<std::string>& args, SHostOptions& options, std::string* err)
{
    size_t i = 0;
    while (i < args.size())
    {
        const std::string& arg = args[i];
        if (arg == "-q")
        {
            options.quiet = true;
            ++i;
            continue;
        }
        // The first other word ends the global options: "-q list -q" leaves "list -q" for the
        // command to judge.
        if (arg != "--plugin" && arg != "--profile")
            break;
        if (i + 1 >= args.size())
        {
            if (err)
                *err = arg + " needs a value";
            return false;
        }
        (arg == "--plugin" ? options.plugin : options.profile) = args[i + 1];
        i += 2;
    }
    // Reached only on success. After a failure `args` is untouched, though `options` may already
    // hold earlier values.
    args.erase(args.begin(), args.begin() + std::ptrdiff_t(i));
    return true;
}

std::unique_ptr<CPluginModule> OpenPlugin(const SHostOptions& options, std::ostream& err, int& exitCode)
{
    std::string error;
    bool openFailed = false;
    auto module = CPluginModule::Load(CPluginModule::Locate(options.plugin), &error, &openFailed);
    if (!module)
    {
        err << "vandrel-host: " << error << '\n';
        // Set on failure only; a caller must test the pointer and not the code.
        exitCode = openFailed ? kExitEffectFailed : kExitBadInput;
        return nullptr;
    }
    module->SetPresetLookup(ModulePresetLookup(module->Path()));
    module->SetLogStream(&err);
    return module;
}

} // namespace VandrelHost
