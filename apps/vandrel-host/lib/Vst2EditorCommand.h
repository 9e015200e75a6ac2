#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace VandrelHost
{

// `vandrel-host vst2 PATH editor [--id N] [--seconds N] [--png OUT.png]`:
// the hosted plug-in's own editor (or the generic one) in a window on the
// X display, as the plug-in editor window shows it, idled until the window
// is closed, a signal asks to stop or N seconds passed; --png then writes
// what the X server shows of the window. `args` may start with the host's
// options. Exit 0 when done, 2 without a display or for bad input, 1 when
// the picture cannot be taken. Needs the X11 presenter, which it installs.
int RunVst2EditorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether `args` (the host's options first) ask for that command.
bool IsVst2EditorCommand(const std::vector<std::string>& args);

// The generic editor's skin for a plug-in's parameters: one row per
// parameter with its name and value text, at most `maxRows`.
std::string GenericEditorSkin(const std::vector<std::string>& paramNames, int maxRows);

} // namespace VandrelHost
