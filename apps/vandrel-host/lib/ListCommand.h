#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

struct SHostOptions;

// `list [--type mono|stereo]`: what the plug-in module offers. `args`
// starts with the command's name; answers the exit code.
int RunListCommand(const std::vector<std::string>& args, const SHostOptions& options, std::ostream& out,
                   std::ostream& err);

} // namespace VandrelHost
