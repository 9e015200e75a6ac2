/*
 * Saves a plug-in's state to a file, or lists what a state file changes from the defaults. The
 * arguments are parsed in full before the plug-in opens, so a usage mistake ends the command
 * without loading a module. Save works on one instance: it applies the set-up, then writes the
 * file. Load makes two instances from the same module, restores the file into one and compares its
 * displayed values with those of the untouched other.
 */
#include "StateCommand.h"

#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "CStateFile.h"
#include "HostCommandLine.h"
#include "HostOptions.h"
#include "InstanceSetUp.h"

#include <ostream>

namespace VandrelHost
{

namespace
{

const char* const kStateUsage =
    "usage: vandrel-host state save OUTPUT.vstate [--state FILE] [--preset NAME|FILE] [--set \"Name=value\"]...\n"
    "       vandrel-host state load FILE.vstate\n"
    "\n"
    "  save  writes the plug-in's state after the given set-up: --state, then --preset,\n"
    "        then each --set (a value as text, @position from 0 to 1, or #raw)\n"
    "  load  restores FILE into a fresh instance and prints each control that differs\n"
    "        from its default as \"Name = text\"\n";

int Fail(std::ostream& err, const std::string& message, int code = kExitBadInput)
{
    err << "vandrel-host: " << message << '\n';
    return code;
}

std::unique_ptr<CPluginInstance> NewInstance(CPluginModule& module)
{
    // A negative answer means no matching type, and type 0 is used instead. Both instances of a
    // load come through here, so their controls can be compared by number.
    const int stereo = module.FindType(2, 2);
    return module.Create(stereo >= 0 ? stereo : 0);
}

} // namespace

int RunStateCommand(const std::vector<std::string>& args, const SHostOptions& options, std::ostream& out,
                    std::ostream& err)
{
    if (args.size() >= 2 && args[1] == "--help")
    {
        out << kStateUsage;
        return kExitSuccess;
    }
    if (args.size() < 3 || (args[1] != "save" && args[1] != "load"))
        return Fail(err, "state takes save OUTPUT.vstate or load FILE.vstate (see vandrel-host state --help)");
    const bool save = args[1] == "save";
    const std::string& file = args[2];
    std::string stateFile;
    std::string preset;
    std::vector<std::string> settings;
    for (size_t i = 3; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // load takes no options, so with it anything after the file name ends here.
        if (!save || (arg != "--state" && arg != "--preset" && arg != "--set"))
            return Fail(err, "unknown option \"" + arg + "\" (see vandrel-host state --help)");
        if (i + 1 >= args.size())
            return Fail(err, arg + " needs a value");
        // Stepping i here consumes the value, so it is never tested as an option itself. A
        // repeated --state or --preset keeps the last value, while --set values pile up in order.
        const std::string& value = args[++i];
        if (arg == "--state")
            stateFile = value;
        else if (arg == "--preset")
            preset = value;
        else
            settings.push_back(value);
    }

    int openCode = kExitSuccess;
    // The module is declared before the instances, so on every return they are destroyed first.
    std::unique_ptr<CPluginModule> module = OpenPlugin(options, err, openCode);
    if (!module)
        return openCode;
    std::unique_ptr<CPluginInstance> instance = NewInstance(*module);
    if (!instance)
        return Fail(err, "the plug-in refused to create an instance", kExitEffectFailed);
    std::string error;

    if (!save)
    {
        std::unique_ptr<CPluginInstance> defaults = NewInstance(*module);
        if (!defaults)
            return Fail(err, "the plug-in refused to create an instance", kExitEffectFailed);
        if (CStateFile::Load(*instance, file, &error) != CStateFile::EResult::kOk)
            return Fail(err, error);
        for (int n = 1; n <= instance->ControlCount(); ++n)
        {
            // The comparison is on text, so a difference too small to show in the text is not
            // listed. Controls count from 1.
            const std::string text = instance->ValueText(n, instance->Value(n));
            if (text != defaults->ValueText(n, defaults->Value(n)))
                out << instance->FullName(n) << " = " << text << '\n';
        }
        return kExitSuccess;
    }

    const int code = ApplySetUp(*instance, {stateFile, preset, settings}, error);
    if (code != kExitSuccess)
        return Fail(err, error, code);
    switch (CStateFile::Save(*instance, file, &error))
    {
    case CStateFile::EResult::kOk:
        return kExitSuccess;
    case CStateFile::EResult::kPluginFailed:
        return Fail(err, error + "; \"" + file + "\" is left as it was", kExitEffectFailed);
    case CStateFile::EResult::kBadInput:
        // Leaves the switch for the final Fail, whose default code is kExitBadInput.
        break;
    }
    return Fail(err, error);
}

} // namespace VandrelHost
