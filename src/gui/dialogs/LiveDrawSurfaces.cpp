/*
 * Keeps track of which draw surfaces are live, so that a handle can be checked before its surface
 * is used. Marks are counted per surface: the first registers it with a new serial and its facets,
 * the last removal forgets both. Lookups go by surface or by facet.
 */
#include "gui/dialogs/LiveDrawSurfaces.h"

#include "graphics/draw/IDrawSurface.h"

#include <unordered_map>
#include <vector>

namespace Morvo::GUI
{

namespace
{

struct SLiveSurface
{
    // Serials start at 1, so 0 can mean that a surface is not live.
    uint64_t serial = 0;
    int marks = 0;
    // The list taken at the first mark, kept so that removal need not ask the surface again.
    std::vector<const void*> facets;
};

// GUI thread only, like the surfaces themselves.
struct SRegistry
{
    std::unordered_map<const Graphics::IDrawSurface*, SLiveSurface> surfaces;
    std::unordered_map<const void*, Graphics::IDrawSurface*> facets;
    uint64_t lastSerial = 0;
};

SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}

std::vector<const void*> FacetsOf(Graphics::IDrawSurface& surface)
{
    std::vector<const void*> facets = {surface.GetSettings(), surface.GetPath(),      surface.GetSource(),
                                       surface.GetMask(),     surface.GetTransform(), surface.GetClipping(),
                                       surface.GetFont(),     surface.GetPatterns()};
    // Without this, null would become a key and a lookup of null could find a surface.
    std::erase(facets, nullptr);
    return facets;
}

} // namespace

uint64_t MarkDrawSurfaceLive(Graphics::IDrawSurface* surface)
{
    if (!surface)
        return 0;
    SRegistry& registry = Registry();
    SLiveSurface& live = registry.surfaces[surface];
    // A new entry starts with 0 marks, so only the first mark enters here; a nested one returns
    // the same serial.
    if (live.marks++ == 0)
    {
        // Serials are not reused, so a surface that goes live again, or another at the same
        // address, gets a different one.
        live.serial = ++registry.lastSerial;
        live.facets = FacetsOf(*surface);
        for (const void* facet : live.facets)
            registry.facets[facet] = surface;
    }
    return live.serial;
}

void MarkDrawSurfaceGone(Graphics::IDrawSurface* surface)
{
    SRegistry& registry = Registry();
    auto found = registry.surfaces.find(surface);
    // With two marks the first call leaves 1 and returns; the second reaches 0 and goes on. An
    // unknown or null surface is ignored.
    if (found == registry.surfaces.end() || --found->second.marks > 0)
        return;
    for (const void* facet : found->second.facets)
    {
        auto named = registry.facets.find(facet);
        // A facet that has since been registered for another surface is left to that one.
        if (named != registry.facets.end() && named->second == surface)
            registry.facets.erase(named);
    }
    registry.surfaces.erase(found);
}

uint64_t GetLiveDrawSurfaceSerial(const Graphics::IDrawSurface* surface)
{
    const SRegistry& registry = Registry();
    auto found = registry.surfaces.find(surface);
    return found == registry.surfaces.end() ? 0 : found->second.serial;
}

Graphics::IDrawSurface* GetLiveDrawSurfaceOfFacet(const void* facet)
{
    const SRegistry& registry = Registry();
    auto found = registry.facets.find(facet);
    return found == registry.facets.end() ? nullptr : found->second;
}

} // namespace Morvo::GUI
