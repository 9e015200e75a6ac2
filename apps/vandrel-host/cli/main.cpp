#include "HostCommandLine.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The bar only where someone watches it.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    return VandrelHost::RunHost(args, std::cout, std::cerr, terminal);
}
