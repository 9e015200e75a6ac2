#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

struct SHostOptions;

// `state save OUTPUT.vstate [--state FILE] [--preset NAME|FILE] [--set
// "Name=value"]...` and `state load FILE.vstate`. `args` starts with the
// command's name; answers the exit code.
int RunStateCommand(const std::vector<std::string>& args, const SHostOptions& options, std::ostream& out,
                    std::ostream& err);

} // namespace VandrelHost
