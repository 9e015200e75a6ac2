/*
 * Runs one command from a command line without the program name. Global options are taken off the
 * front, the profile folder is put in force, and the first remaining word picks the command by
 * exact comparison. The command's own function does the rest, and its exit code is passed on
 * unchanged. That function gets the arguments with the command's name still in front, except for
 * `preset`.
 */
#include "HostCommandLine.h"

#include "CTestProfile.h"
#include "EditorCommand.h"
#include "HostOptions.h"
#include "ListCommand.h"
#include "PresetSave.h"
#include "ProcessCommand.h"
#include "StateCommand.h"
#include "ValidateCommand.h"
#include "Vst2Command.h"

#include <ostream>

namespace VandrelHost
{

namespace
{
// Goes to the output stream when asked for and to the error stream when no command was given. The
// options and commands in it are plain text, so a change to the dispatch in RunHost has to be
// repeated here by hand.
const char* const kUsage = "usage: vandrel-host [--plugin PATH] [--profile DIR] [-q] COMMAND ...\n"
                           "\n"
                           "  --plugin PATH  the plug-in module (else $VANDREL_PLUGIN, then the built one)\n"
                           "  --profile DIR  keeps the plug-in's per-user files in DIR\n"
                           "  -q             no progress bar\n"
                           "\n"
                           "  process INPUT OUTPUT [--state F] [--preset NAME|FILE] [--set \"Name=value\"]...\n"
                           "          [--block N] [--sidechain F] [--midi F] [--automation-log F]\n"
                           "      Renders INPUT (an audio file or gen:demo) through the plug-in module into\n"
                           "      OUTPUT (.wav, .flac, .aif or .aiff) at the input's rate, channels and format.\n"
                           "\n"
                           "  presets\n"
                           "      Lists the plug-in module's factory and user presets.\n"
                           "  list [--type mono|stereo]\n"
                           "      Prints the plug-in module's types, chunks and controls.\n"
                           "\n"
                           "  state save OUT.vstate [--state F] [--preset P] [--set \"Name=value\"]...\n"
                           "  state load FILE.vstate\n"
                           "      Writes or restores the plug-in module's state.\n"
                           "\n"
                           "  validate [--quick] [--only LIST] [--list-checks] [--seed N] [--rates LIST]\n"
                           "           [--blocks LIST] [--timeout SEC] [--trap]\n"
                           "      Checks the plug-in module the way hosts use it; exit 1 when a check fails,\n"
                           "      3 when one hangs.\n"
                           "\n"
                           "  editor --png OUT.png [--preset NAME|FILE] [--set \"Name=value\"]... [--size WxH]\n"
                           "      Writes the plug-in module's editor as a PNG, its meters on gen:demo.\n"
                           "\n"
                           "  preset save OUT.preset [--set \"Name=value\"]...\n"
                           "      Writes a preset file of the plug-in with the given values, the rest at\n"
                           "      their defaults.\n"
                           "\n"
                           "  vst2 PATH [--id N]\n"
                           "  vst2 PATH process INPUT OUTPUT [--set \"INDEX=VALUE\"]... [--state F]\n"
                           "       [--save-state F] [--block N]\n"
                           "  vst2 PATH editor [--seconds N] [--png OUT.png]\n"
                           "      Describes a VST 2 plug-in module, renders INPUT through it, or shows its\n"
                           "      editor on the X display.\n"
                           "\n"
                           "  --help  this text; \"vandrel-host COMMAND --help\" for one command.\n";

// Returns the bad input code so that a caller can report and leave in one statement.
int Fail(std::ostream& err, const std::string& message)
{
    err << "vandrel-host: " << message << '\n';
    return kExitBadInput;
}

} // namespace

int RunHost(const std::vector<std::string>& commandLine, std::ostream& out, std::ostream& err, const SRunOptions& run)
{
    // A copy, because TakeHostOptions erases the options it has read from the front of the list.
    std::vector<std::string> args = commandLine;
    SHostOptions options;
    std::string error;
    if (!TakeHostOptions(args, options, &error))
        return Fail(err, error);
    SRunOptions settings = run;
    // Quiet can only switch the bar off: a caller that passed `progressBar` as false gets no bar,
    // with or without -q.
    settings.progressBar = run.progressBar && !options.quiet;
    // The plug-in reads its per-user folders from the environment, so the
    // profile is set before anything loads or starts a thread.
    if (!options.profile.empty() && !UseProfileFolder(options.profile, &error))
        return Fail(err, error);
    // Reached by an empty command line and also by one with global options only, such as "-q". It
    // counts as bad input, unlike an explicit request for help.
    if (args.empty())
    {
        err << kUsage;
        return kExitBadInput;
    }
    // Help is looked for only in the first word after the global options, so "list --help" passes
    // by here and is answered by the list command.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        out << kUsage;
        return kExitSuccess;
    }
    // Commands that take run options are given `settings` and not `run`; with `run` they would
    // miss the effect of -q.
    if (args[0] == "process")
        return RunProcessCommand(args, options, settings, out, err);
    if (args[0] == "presets")
        return RunPresetsCommand(args, options, settings, out, err);
    if (args[0] == "list")
        return RunListCommand(args, options, out, err);
    if (args[0] == "state")
        return RunStateCommand(args, options, out, err);
    if (args[0] == "validate")
        return RunValidateCommand(args, options, out, err);
    if (args[0] == "editor")
        return RunEditorCommand(args, options, settings, out, err);
    // Gets neither `options` nor `settings`: its module path is among its own arguments, so
    // --plugin has no bearing on it. The profile folder still applies, as it was set above.
    if (args[0] == "vst2")
        return RunVst2Command(args, out, err);
    // The command's name is dropped here, so "preset save OUT.preset" arrives as "save
    // OUT.preset". Stepping past the first element is valid because an empty list has already
    // returned.
    if (args[0] == "preset")
        return RunPresetCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    return Fail(err, "unknown command \"" + args[0] + "\" (see vandrel-host --help)");
}

} // namespace VandrelHost
