#pragma once

namespace Morvo::Graphics
{
class IDrawSurface;
} // namespace Morvo::Graphics

namespace Morvo::GUI
{

// Makes a surface the current draw surface, and live for the handles that
// scripts take of it, while the scope lasts; puts the previous surface back
// at its end. Scopes nest. GUI thread only.
class CCurrentDrawSurfaceScope
{
public:
    explicit CCurrentDrawSurfaceScope(Graphics::IDrawSurface* surface);
    ~CCurrentDrawSurfaceScope();
    CCurrentDrawSurfaceScope(const CCurrentDrawSurfaceScope&) = delete;
    CCurrentDrawSurfaceScope& operator=(const CCurrentDrawSurfaceScope&) = delete;

private:
    Graphics::IDrawSurface* m_surface;
    Graphics::IDrawSurface* m_previous;
};

} // namespace Morvo::GUI
