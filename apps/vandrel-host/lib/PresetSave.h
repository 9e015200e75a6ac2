#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

// "preset save OUT.preset [--set "Name=value"]...": the in-process plug-in
// at its default preset but for the given values, saved as a preset file by
// the plug-in's own preset writer. `args` starts at "save".
int RunPresetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "presets": the in-process plug-in's factory and user presets, numbered as
// the plug-in numbers them. `args` follows "presets".
int RunPresetsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace VandrelHost
