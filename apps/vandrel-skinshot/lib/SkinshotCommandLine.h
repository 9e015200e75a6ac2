#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelSkinshot
{

enum EExitCode
{
    kExitSuccess = 0,
    kExitFailed = 1,
    kExitBadInput = 2,
};

// The factory default skin of the program's data folder.
std::string GetDefaultSkinPath();

// The whole program but for argv: `args` without the program name. The
// written file's path and size go to `out`, a problem as one line to `err`.
// Runs on the calling thread, which becomes a window-system GUI thread.
int RunSkinshot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace VandrelSkinshot
