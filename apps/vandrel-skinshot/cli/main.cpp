/*
 * Passes the arguments after the program name to RunSkinshot and returns its exit code.
 */
#include "SkinshotCommandLine.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return VandrelSkinshot::RunSkinshot(args, std::cout, std::cerr);
}
