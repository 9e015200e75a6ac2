#include "gui/dialogs/CurrentDrawSurface.h"

namespace Morvo::GUI
{

namespace
{

// Read and written on the GUI thread only.
Graphics::IDrawSurface* g_currentDrawSurface = nullptr;

} // namespace

Graphics::IDrawSurface* SetCurrentDrawSurface(Graphics::IDrawSurface* surface)
{
    Graphics::IDrawSurface* previous = g_currentDrawSurface;
    g_currentDrawSurface = surface;
    return previous;
}

Graphics::IDrawSurface* GetCurrentDrawSurface()
{
    return g_currentDrawSurface;
}

} // namespace Morvo::GUI
