#pragma once

namespace Morvo::AppEngine
{

// Font files a skin brings, usable by this process only. True when the file
// gave at least one font.
bool AddPrivateFont(const char* path);
// False when the file was not registered. A file registered twice needs two
// removals.
bool RemovePrivateFont(const char* path);

} // namespace Morvo::AppEngine
