#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace VandrelHost
{

class CPluginModule;

// The options before the command: --plugin PATH, --profile DIR, -q.
struct SHostOptions
{
    std::string plugin;
    std::string profile;
    bool quiet = false;
};

// Takes the global options off the front of `args`. False with the reason
// in `err` for one without its value.
bool TakeHostOptions(std::vector<std::string>& args, SHostOptions& options, std::string* err);

// Loads the plug-in the options point at. Null after printing one line on
// `err`, with `exitCode` 2 for a path that holds no plug-in and 1 for a
// plug-in that refuses to open.
std::unique_ptr<CPluginModule> OpenPlugin(const SHostOptions& options, std::ostream& err, int& exitCode);

} // namespace VandrelHost
