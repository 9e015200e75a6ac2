#pragma once

#include <cstdint>

namespace Morvo::Graphics
{
class IDrawSurface;
} // namespace Morvo::Graphics

namespace Morvo::GUI
{

// The draw surfaces that handles held elsewhere (scripts) may still use,
// with their facets. A surface is live from MarkDrawSurfaceLive until as
// many MarkDrawSurfaceGone calls; each time it becomes live it gets a new
// serial, so a handle that noted the serial of an earlier life is refused
// even when a new surface took the same address. GUI thread only.

// Answers the surface's serial (never 0); 0 for null.
uint64_t MarkDrawSurfaceLive(Graphics::IDrawSurface* surface);
void MarkDrawSurfaceGone(Graphics::IDrawSurface* surface);
// The serial of the surface's current life; 0 when it is not live.
uint64_t GetLiveDrawSurfaceSerial(const Graphics::IDrawSurface* surface);
// The live surface a facet (any of its Get* results) belongs to; null when
// none.
Graphics::IDrawSurface* GetLiveDrawSurfaceOfFacet(const void* facet);

} // namespace Morvo::GUI
