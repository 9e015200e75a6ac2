#pragma once

#include <string>

namespace VandrelFuzz
{

// A fresh folder under $TMPDIR (else /tmp), made on the first call and
// removed with everything in it when the process exits normally. Everything
// a target writes goes there.
const std::string& TempFolder();

// Points the per-user folders (HOME and the XDG folders the code asks for)
// into the temporary folder, so that folders the code under test makes for
// the user land there. Before any thread starts.
void UseTempProfile();

// Writes `size` bytes to `path` (replacing it); false when that failed.
bool WriteFile(const std::string& path, const void* data, size_t size);

} // namespace VandrelFuzz
