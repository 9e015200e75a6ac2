#include "graphics/draw/CairoLibrary.h"

#include <atomic>

namespace Morvo::Graphics
{

namespace
{
std::atomic<bool> g_cairoReady{false};
}

void EnsureCairoLibrary()
{
    // Cairo initialises its own mutexes on first use; the flag only marks
    // that the module has started drawing.
    g_cairoReady.store(true, std::memory_order_relaxed);
}

} // namespace Morvo::Graphics
