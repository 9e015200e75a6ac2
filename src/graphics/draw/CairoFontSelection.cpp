/*
 * Chooses the cairo font of a draw surface from a native handle or an IFont. Both public overloads
 * end in the private one, which sets antialiasing from the described quality and then takes either
 * the native face with its pixel height or, without a handle, a face by name.
 */
#include "graphics/draw/CairoDrawSurface.h"

#include "graphics/resources/CFontDescription.h"
#include "graphics/resources/IFont.h"
#include "graphics/resources/NativeFonts.h"

#include "ws/text.h"

namespace Morvo::Graphics
{

namespace
{

// Font quality to cairo antialias; -1 leaves the options as they are.
int AntialiasForQuality(int quality)
{
    switch (quality)
    {
    case 0:
    case 2:
        return CAIRO_ANTIALIAS_SUBPIXEL;
    case 1:
        return CAIRO_ANTIALIAS_GRAY;
    case 3:
        return CAIRO_ANTIALIAS_NONE;
    default:
        return -1;
    }
}

} // namespace

void CairoDrawSurface::SelectFont(ws::GdiId font)
{
    // Goes back to cairo's default face; size and antialiasing stay as they were.
    if (!font)
    {
        cairo_set_font_face(m_context, nullptr);
        return;
    }
    CFontDescription description;
    FontDescriptionFromNativeFont(font, description);
    SelectFont(font, description);
}

void CairoDrawSurface::SelectFont(const IFont* font)
{
    if (!font)
        SelectFont(static_cast<ws::GdiId>(nullptr));
    else
        SelectFont(font->GetHandle(), font->GetDescription());
}

void CairoDrawSurface::SelectFont(ws::GdiId font, const IFontDescription& description)
{
    const int antialias = AntialiasForQuality(description.GetQuality());
    if (antialias >= 0)
    {
        cairo_font_options_t* options = cairo_font_options_create();
        // Starts from the context's current options, so only antialiasing changes.
        cairo_get_font_options(m_context, options);
        cairo_font_options_set_antialias(options, static_cast<cairo_antialias_t>(antialias));
        cairo_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
    }
    if (font)
    {
        cairo_font_face_t* face = ws::font_face(font);
        // Without a face the earlier face and size remain, though the antialiasing above already
        // applies.
        if (!face)
            return;
        cairo_set_font_face(m_context, face);
        cairo_font_face_destroy(face);
        SetFontSize(GetFontPixelHeight(font, static_cast<ws::DcId>(DeviceContextOf(this))));
        return;
    }
    // Sets no size on this route. A weight of 400 is still normal, 401 is bold.
    GetFont()->SelectFontFace(description.GetFaceName(),
                              description.GetItalic() ? kFontSlantItalic : kFontSlantNormal,
                              description.GetWeight() > 400 ? kFontWeightBold : kFontWeightNormal);
}

} // namespace Morvo::Graphics
