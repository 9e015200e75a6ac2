#include "HostCommandLine.h"
#ifdef VANDREL_HOST_PRESENTER
#include "CEditorPresenterRun.h"
#include "Vst2EditorCommand.h"
#endif

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace
{

#ifdef VANDREL_HOST_PRESENTER
// `editor` without --png shows the editor on the display; the command's
// name is the first argument that is not a host option or its value.
bool WantsPresenter(const std::vector<std::string>& args)
{
    size_t i = 0;
    while (i < args.size() && (args[i] == "--plugin" || args[i] == "--profile" || args[i] == "-q"))
        i += args[i] == "-q" ? 1 : 2;
    return i < args.size() && args[i] == "editor" &&
           std::find(args.begin(), args.end(), "--png") == args.end();
}
#endif

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef VANDREL_HOST_PRESENTER
    if (WantsPresenter(args))
        return VandrelHost::RunEditorPresenterCommand(args, std::cout, std::cerr);
    if (VandrelHost::IsVst2EditorCommand(args))
        return VandrelHost::RunVst2EditorCommand(args, std::cout, std::cerr);
#endif
    // The bar only where someone watches it.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    return VandrelHost::RunHost(args, std::cout, std::cerr, terminal);
}
