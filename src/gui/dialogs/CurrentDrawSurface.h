#pragma once

namespace Morvo::Graphics
{
class IDrawSurface;
} // namespace Morvo::Graphics

namespace Morvo::GUI
{

// The draw surface a scripted draw call paints into right now; null
// outside one. Process-wide, not owning, GUI thread only. A caller that
// lets a script draw sets its surface, runs the script and sets the value
// it got back again afterwards.
Graphics::IDrawSurface* SetCurrentDrawSurface(Graphics::IDrawSurface* surface);
Graphics::IDrawSurface* GetCurrentDrawSurface();

} // namespace Morvo::GUI
