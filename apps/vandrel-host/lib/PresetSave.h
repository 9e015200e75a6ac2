#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

// "preset save OUT.preset [--set "Name=value"]...": the plug-in object over
// the effect, every input at its default but for the given values, saved as
// a preset file by the plug-in's own preset writer. `args` starts at "save".
int RunPresetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace VandrelHost
