#pragma once

#include <cstddef>
#include <string>

namespace Morvo::AngelScriptEngine
{

// Script files and the files scripts read are regular files: a FIFO or a
// device would block a read or never end it.

// A descriptor open for reading, or -1 when the path is no regular file or
// cannot be opened. Opening does not wait for a FIFO's writer.
int OpenRegularFile(const char* path);

// The longest script file read.
constexpr std::size_t kMaxScriptFileSize = std::size_t(16) << 20;

// The whole file into `text`; false when it is no regular file, cannot be
// read or is longer than kMaxScriptFileSize.
bool ReadScriptFile(const char* path, std::string& text);

// A relative path made absolute from the current folder, as the script
// builder names the sections it reads.
std::string AbsolutePath(const std::string& path);

} // namespace Morvo::AngelScriptEngine
