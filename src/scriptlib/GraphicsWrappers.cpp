/*
 * Keeps the lifetime and staleness rules of the counted objects that scripts hold. A Bitmap and
 * the Contexts built on it point at each other without holding references, and whichever goes
 * first unhooks itself from the other. Contexts and patterns remember a surface together with the
 * serial it had when they were made; drawing through a Context or selecting a pattern goes ahead
 * only while the registry still gives that serial.
 */
#include "scriptlib/GraphicsWrappers.h"

#include "gui/dialogs/LiveDrawSurfaces.h"

#include <angelscript.h>

#include <algorithm>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

// Does nothing when no script is running. It only marks the context, so the caller still has to
// return by itself.
void RaiseStaleContext()
{
    if (asIScriptContext* context = asGetActiveContext())
        context->SetException(kStaleContextMessage);
}

// ---- BitmapWrapper

BitmapWrapper::~BitmapWrapper()
{
    // Their surfaces draw into the bitmap's pixels. Each forgets itself here
    // as it drops its surface, so walk a copy.
    const std::vector<DrawSurfaceWrapper*> contexts = std::move(m_contexts);
    // A moved-from vector has no promised content, so it is emptied explicitly; the ForgetContext
    // calls that come back from the loop then find nothing to erase.
    m_contexts.clear();
    for (DrawSurfaceWrapper* context : contexts)
        context->DropSurface();
    delete m_bitmap;
    m_bitmap = nullptr;
}

void BitmapWrapper::Release()
{
    if (--m_count == 0)
        delete this;
}

int BitmapWrapper::GetWidth() const
{
    return m_bitmap ? m_bitmap->GetSize().width : 0;
}

int BitmapWrapper::GetHeight() const
{
    return m_bitmap ? m_bitmap->GetSize().height : 0;
}

DrawSurfaceWrapper* BitmapWrapper::BuildContext()
{
    Graphics::IDrawSurface* surface = m_bitmap ? m_bitmap->CreateDrawSurface(nullptr) : nullptr;
    if (!surface)
        return nullptr;
    // The Context holds no reference to the bitmap. If the script drops its last Bitmap handle
    // first, the Context object stays but loses its surface, and its next use raises.
    auto* context = new DrawSurfaceWrapper(surface, true, this);
    m_contexts.push_back(context);
    return context;
}

void BitmapWrapper::ForgetContext(DrawSurfaceWrapper* context)
{
    std::erase(m_contexts, context);
}

// ---- DrawSurfaceWrapper

DrawSurfaceWrapper::DrawSurfaceWrapper(Graphics::IDrawSurface* surface, bool owned, BitmapWrapper* bitmap)
    : m_surface(surface, owned),
      m_serial(owned ? GUI::MarkDrawSurfaceLive(surface) : GUI::GetLiveDrawSurfaceSerial(surface)),
      m_bitmap(bitmap)
{
}

DrawSurfaceWrapper::~DrawSurfaceWrapper()
{
    DropSurface();
}

void DrawSurfaceWrapper::Release()
{
    if (--m_count == 0)
        delete this;
}

// Can run twice, first from the bitmap's destructor and later from this object's own. Clearing
// m_bitmap keeps the second run away from a bitmap that is gone.
void DrawSurfaceWrapper::DropSurface()
{
    if (m_bitmap)
    {
        m_bitmap->ForgetContext(this);
        m_bitmap = nullptr;
    }
    // Reported while the pointer is still held, before ownership is given up. A borrowed surface
    // is not reported, since the drawing pass decides when it ends.
    if (m_surface.Get() && m_surface.IsOwned())
        GUI::MarkDrawSurfaceGone(m_surface.Get());
    m_surface.Release();
}

Graphics::IDrawSurface* DrawSurfaceWrapper::Live()
{
    Graphics::IDrawSurface* surface = m_surface.Get();
    // The address alone is not enough: a Context with serial 5 must refuse a new surface at the
    // same address with serial 6. Serial 0 means not live and is ruled out first, or two zeros
    // would match.
    if (surface && m_serial != 0 && GUI::GetLiveDrawSurfaceSerial(surface) == m_serial)
        return surface;
    RaiseStaleContext();
    return nullptr;
}

// Generates the getters so that each goes through Live. The returned facet belongs to the surface
// and may not outlast it.
#define MORVO_FORWARD_GET(Type, Name)                                                                        \
    Graphics::Type* DrawSurfaceWrapper::Name()                                                               \
    {                                                                                                        \
        Graphics::IDrawSurface* surface = Live();                                                            \
        return surface ? surface->Name() : nullptr;                                                          \
    }
MORVO_FORWARD_GET(IDrawSettings, GetSettings)
MORVO_FORWARD_GET(IDrawPath, GetPath)
MORVO_FORWARD_GET(IDrawPatternSelect, GetSource)
MORVO_FORWARD_GET(IDrawPatternSelect, GetMask)
MORVO_FORWARD_GET(IDrawTransform, GetTransform)
MORVO_FORWARD_GET(IDrawClipping, GetClipping)
MORVO_FORWARD_GET(IDrawFont, GetFont)
MORVO_FORWARD_GET(IDrawPatternFactory, GetPatterns)
#undef MORVO_FORWARD_GET

#define MORVO_FORWARD_DO(Name)                                                                               \
    void DrawSurfaceWrapper::Name()                                                                          \
    {                                                                                                        \
        if (Graphics::IDrawSurface* surface = Live())                                                        \
            surface->Name();                                                                                 \
    }
MORVO_FORWARD_DO(Paint)
MORVO_FORWARD_DO(PaintWithMask)
MORVO_FORWARD_DO(StrokePath)
MORVO_FORWARD_DO(FillPath)
MORVO_FORWARD_DO(ClipWithPath)
MORVO_FORWARD_DO(SaveState)
MORVO_FORWARD_DO(RestoreState)
#undef MORVO_FORWARD_DO

void DrawSurfaceWrapper::PaintWithAlpha(double alpha)
{
    if (Graphics::IDrawSurface* surface = Live())
        surface->PaintWithAlpha(alpha);
}

void DrawSurfaceWrapper::WriteText(const std::string& text)
{
    // Passed as a C string, so text after an embedded null character is not drawn.
    if (Graphics::IDrawSurface* surface = Live())
        surface->WriteText(text.c_str());
}

// ---- DrawPatternWrapper

DrawPatternWrapper::DrawPatternWrapper(Graphics::IDrawPattern* pattern, const Graphics::IDrawSurface* surface)
    : m_pattern(pattern), m_surface(surface), m_serial(GUI::GetLiveDrawSurfaceSerial(surface))
{
}

DrawPatternWrapper::~DrawPatternWrapper()
{
    // The pattern belongs to the wrapper and is deleted whether or not its surface still lives.
    delete m_pattern;
    m_pattern = nullptr;
}

void DrawPatternWrapper::Release()
{
    if (--m_count == 0)
        delete this;
}

// Same serial test as DrawSurfaceWrapper::Live. m_surface may dangle by now, so it serves only as
// a lookup key and is not called through.
bool DrawPatternWrapper::SurfaceLives() const
{
    if (m_serial != 0 && GUI::GetLiveDrawSurfaceSerial(m_surface) == m_serial)
        return true;
    RaiseStaleContext();
    return false;
}

void DrawPatternWrapper::SelectAsSource()
{
    if (m_pattern && SurfaceLives())
        m_pattern->SelectAsSource();
}

void DrawPatternWrapper::SelectAsMask()
{
    if (m_pattern && SurfaceLives())
        m_pattern->SelectAsMask();
}

void DrawPatternWrapper::SetExtend(Graphics::PatternExtend extend)
{
    // No surface check, since only the pattern object changes; the surface matters when the
    // pattern is selected.
    if (m_pattern)
        m_pattern->SetExtend(extend);
}

void DrawPatternWrapper::SetFilter(Graphics::PatternFilter filter)
{
    if (m_pattern)
        m_pattern->SetFilter(filter);
}

// m_gradient is used without a null test, so a wrapper may only be made for a real gradient, as
// Wrap ensures.
void GradientDrawPatternWrapper::AddColorStopRGB(double offset, double r, double g, double b)
{
    m_gradient->AddColorStopRGB(offset, r, g, b);
}

void GradientDrawPatternWrapper::AddColorStopRGBA(double offset, double r, double g, double b, double a)
{
    m_gradient->AddColorStopRGBA(offset, r, g, b, a);
}

} // namespace Morvo::AngelScriptEngine
