#include "graphics/resources/NativeFonts.h"

#include "graphics/resources/IFontDescription.h"

#include "core/containers/StringKeys.h"

#include "ws/gdi.h"
#include "ws/text.h"

#include <cstring>

namespace Morvo::Graphics
{

namespace
{

// The native quality codes.
constexpr uint8_t kDefaultQuality = 0;
constexpr uint8_t kNonAntialiasedQuality = 3;
constexpr uint8_t kAntialiasedQuality = 4;
constexpr uint8_t kClearTypeQuality = 5;

uint8_t NativeQuality(int quality)
{
    switch (quality)
    {
    case 1:
        return kAntialiasedQuality;
    case 2:
        return kClearTypeQuality;
    case 3:
        return kNonAntialiasedQuality;
    default:
        return kDefaultQuality;
    }
}

int DescriptionQuality(uint8_t quality)
{
    switch (quality)
    {
    case kNonAntialiasedQuality:
        return 3;
    case kAntialiasedQuality:
        return 1;
    case kClearTypeQuality:
        return 2;
    default:
        return 0;
    }
}

} // namespace

ws::GdiId NativeFontFromDescription(const IFontDescription& description)
{
    ws::FontSpec request;
    const char* face = description.GetFaceName();
    std::strncpy(request.face, face ? face : "", sizeof request.face - 1);
    request.face[sizeof request.face - 1] = '\0';
    request.height = description.GetSizeUnit() == 1 ? -description.GetSize() : description.GetSize();
    request.quality = NativeQuality(description.GetQuality());
    request.weight = description.GetWeight();
    request.italic = description.GetItalic();
    request.underline = description.GetUnderline();
    request.strike = description.GetStrikeOut();
    return ws::create_font(request);
}

void FontDescriptionFromNativeFont(ws::GdiId font, IFontDescription& description)
{
    ws::FontSpec request;
    if (!font || !ws::font_spec(font, request))
        return;
    request.face[sizeof request.face - 1] = '\0';
    description.SetFaceName(request.face);
    if (request.height <= 0)
        description.SetSize(-request.height, 1);
    else
        description.SetSize(request.height, 0);
    description.SetQuality(DescriptionQuality(request.quality));
    description.SetWeight(request.weight);
    description.SetItalic(request.italic);
    description.SetUnderline(request.underline);
    description.SetStrikeOut(request.strike);
}

int GetFontPixelHeight(ws::GdiId font, ws::DcId dc)
{
    ws::FontSpec request;
    if (!font || !ws::font_spec(font, request))
        return 0;
    if (request.height <= 0)
        return -request.height;
    ws::DcId memory = ws::memory_dc(dc);
    if (!memory)
        return 0;
    const ws::GdiId previous = ws::select(memory, font);
    ws::TextMetrics metrics;
    const bool measured = previous && ws::text_metrics(memory, metrics);
    if (previous)
        ws::select(memory, previous);
    ws::delete_dc(memory);
    return measured ? request.height - metrics.internal_leading : 0;
}

bool IsLiveFont(ws::GdiId font)
{
    return ws::gdi_kind(font) == ws::GdiKind::font;
}

bool FontDescriptionEquals(const IFontDescription& a, const IFontDescription& b)
{
    const char* faceA = a.GetFaceName();
    const char* faceB = b.GetFaceName();
    return std::strcmp(faceA ? faceA : "", faceB ? faceB : "") == 0 && a.GetSize() == b.GetSize() &&
           a.GetSizeUnit() == b.GetSizeUnit() && a.GetWeight() == b.GetWeight() &&
           a.GetQuality() == b.GetQuality() && a.GetStrikeOut() == b.GetStrikeOut() &&
           a.GetUnderline() == b.GetUnderline() && a.GetItalic() == b.GetItalic();
}

uint32_t FontDescriptionHash(const IFontDescription& description)
{
    return CoreUtilities::HashText(description.GetFaceName());
}

} // namespace Morvo::Graphics
