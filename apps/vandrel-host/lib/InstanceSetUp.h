#pragma once

#include <string>
#include <vector>

namespace VandrelHost
{

class CPluginInstance;

// How the command line sets up an instance before it renders or saves:
// the state file, then the preset, then each "Name=value", later ones
// winning.
struct SInstanceSetUp
{
    std::string state;
    std::string preset;
    std::vector<std::string> settings;
};

// Applies the set-up in that order. The exit code: success, bad input
// (a missing, unreadable or corrupt file, an unknown preset or control, a
// bad value) or a plug-in failure, with a one-line reason in `error`.
int ApplySetUp(CPluginInstance& instance, const SInstanceSetUp& setUp, std::string& error);

} // namespace VandrelHost
