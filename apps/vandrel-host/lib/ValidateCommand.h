#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

struct SHostOptions;

// "validate": runs the validator's checks on the plug-in module and prints
// one verdict per check with the line that reproduces it. `args` starts
// with the command's name.
int RunValidateCommand(const std::vector<std::string>& args, const SHostOptions& options, std::ostream& out,
                       std::ostream& err);

} // namespace VandrelHost
