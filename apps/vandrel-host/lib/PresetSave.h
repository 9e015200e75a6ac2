#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

struct SHostOptions;
struct SRunOptions;

// "preset save OUT.preset [--set "Name=value"]...": the in-process plug-in
// at its default preset but for the given values, saved as a preset file by
// the plug-in's own preset writer. `args` starts at "save".
int RunPresetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "presets": the plug-in module's factory and user presets (or the
// in-process plug-in's, as `run` asks), numbered as the plug-in numbers
// them. `args` starts with the command's name.
int RunPresetsCommand(const std::vector<std::string>& args, const SHostOptions& options, const SRunOptions& run,
                      std::ostream& out, std::ostream& err);

} // namespace VandrelHost
