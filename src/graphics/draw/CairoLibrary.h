#pragma once

namespace Morvo::Graphics
{

// Called before the first cairo call of every entry point that makes cairo
// surfaces or contexts. A once-only flag: cairo is shared with whatever
// else lives in the process (a host's toolkit), so the module never resets
// cairo's static data; a test binary may do so itself for leak checkers.
void EnsureCairoLibrary();

} // namespace Morvo::Graphics
