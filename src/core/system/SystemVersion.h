#pragma once

namespace Morvo::CoreUtilities
{

// Whether the process is a 32-bit process on a 64-bit system that redirects
// its folders (never, on this platform).
bool IsWow64();

// Whether the system offers what the framework expects of a current desktop
// system (always, on this platform).
bool IsWindows7OrLater();

} // namespace Morvo::CoreUtilities
