#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

struct SHostOptions;
struct SRunOptions;

// `process INPUT OUTPUT [...]`: renders through the plug-in module on an
// audio thread, or through the in-process plug-in when `run` asks for it.
// `args` starts with the command's name; answers the exit code.
int RunProcessCommand(const std::vector<std::string>& args, const SHostOptions& options, const SRunOptions& run,
                      std::ostream& out, std::ostream& err);

} // namespace VandrelHost
