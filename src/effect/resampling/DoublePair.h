#pragma once

#include <cstdint>

namespace PluginsFilters
{

// Two channels' samples side by side, so that one instruction filters both
// and the two chains of dependent operations overlap.
using DoublePair = double __attribute__((vector_size(16)));
using DoublePairBits = std::int64_t __attribute__((vector_size(16)));

} // namespace PluginsFilters
