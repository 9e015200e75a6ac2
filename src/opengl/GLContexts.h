#pragma once

#include "ws/types.h"

#include <cairo.h>

namespace Morvo::GUI::OpenGL
{

// What cairo draws through in an OpenGL window: the rendering context the
// surfaces are uploaded into.
struct CairoGLDevice
{
    ws::GlContextId context = nullptr;
};

// The cairo library guard, then once per process the GL extension loader
// (a context must be current on the first call).
void EnsureGLLibraryGuard();

// A device for the rendering context (the caller destroys it with
// DestroyCairoGLDevice); null for a null context.
CairoGLDevice* CreateCairoGLDevice(ws::GlContextId context);
void DestroyCairoGLDevice(CairoGLDevice* device);

// A new context on a width × height surface clipped like the DC, or null
// without a device or DC. The surface is a premultiplied image; when cairo
// destroys it, it is drawn into the framebuffer of the context current at
// that moment (top-left at the window's origin, blended over what is
// there), all GL state kept.
cairo_t* CreateCairoGLSurface(CairoGLDevice* device, ws::DcId dc, int width, int height);

} // namespace Morvo::GUI::OpenGL
