#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

struct SHostOptions;
struct SRunOptions;

// `editor --png OUT.png [--preset NAME|FILE] [--set "Name=value"]...
// [--size WxH]`: the plug-in module's editor after gen:demo, as a PNG.
// `args` starts with the command's name; answers the exit code.
int RunEditorCommand(const std::vector<std::string>& args, const SHostOptions& options,
                     const SRunOptions& run, std::ostream& out, std::ostream& err);

} // namespace VandrelHost
