#pragma once

#include <string>

namespace PluginTests
{

// The temporary folder that HOME and XDG_CONFIG_HOME point at for the whole
// test program, so that no test touches the real home.
const std::string& TestHome();

// A new empty folder below it.
std::string NewTestFolder(const char* name);

} // namespace PluginTests
