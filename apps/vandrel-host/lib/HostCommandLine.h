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

// The whole program but for argv: `args` without the program name. Results
// and the summary go to `out`, a problem as one line to `err`; with
// `progressBar` a render draws its bar on `err`.
int RunHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progressBar);

} // namespace VandrelHost
