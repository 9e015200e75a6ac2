#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

// Exit codes of every command.
enum EExitCode
{
    kExitSuccess = 0,
    kExitEffectFailed = 1,
    kExitBadInput = 2,
};

// What renders `process` and what `presets` lists: the plug-in module (the
// program's way) or the plug-in compiled into this program.
enum class EProcessBackend
{
    kModule,
    kInProcess,
};

// How the library runs a command, beyond the command line.
struct SRunOptions
{
    // A render draws its bar on the error stream.
    bool progressBar = false;
    EProcessBackend backend = EProcessBackend::kModule;
    // The module renders on the calling thread instead of an audio thread.
    bool singleThread = false;
};

// The whole program but for argv: `args` without the program name. Results
// and the summary go to `out`, a problem as one line to `err`.
int RunHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const SRunOptions& run);

inline int RunHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progressBar)
{
    SRunOptions run;
    run.progressBar = progressBar;
    return RunHost(args, out, err, run);
}

} // namespace VandrelHost
