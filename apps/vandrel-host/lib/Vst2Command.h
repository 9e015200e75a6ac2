#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

// "vst2 PATH [--id N]": describes a VST 2 plug-in module; "vst2 PATH process
// INPUT OUTPUT ...": renders a file through it, with its state read from and
// written to XML files. `args` starts with "vst2". Exit codes as the host's.
int RunVst2Command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace VandrelHost
