// The inherited text style: font, text colour and escapement.
#include "elements/CSkinUIElementsHandler.h"

#include "core/log/IMessageLog.h"
#include "graphics/resources/CFontManager.h"
#include "graphics/resources/IFontDescription.h"
#include "skin/parser/CSkinParser.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

// Sizes past this are no font anyone can draw.
constexpr long long kMaxFontSize = 1000;

// Pairs an attribute word with the number handed to SetQuality.
struct SWord
{
    const char* word;
    int value;
};

constexpr SWord kQualities[] = {{"cleartype", 2}, {"anti_alias", 1}, {"no_anti_alias", 3}, {"default", 0}};

// The integer a text starts with, read as the attribute readers do and held
// to the range of int.
bool LeadingInteger(const char* text, long long& value)
{
    // A missing attribute arrives here as null and counts as no number, so callers can pass
    // GetValue results straight in.
    if (!text)
        return false;
    char* end = nullptr;
    // strtoll takes a leading sign and stops at the first character that is no digit: "+2" gives
    // 2, "-3" gives -3 and "120%" gives 120. The caller has to look at the text itself to learn
    // whether a sign or a percent mark was there. Without digits, end stays at text and the result
    // is false.
    value = std::clamp(std::strtoll(text, &end, 10), (long long)INT_MIN, (long long)INT_MAX);
    return end != text;
}

} // namespace

const Graphics::IFontDescription& CSkinUIElementsHandler::GetDefaultGUIFontDescription()
{
    // Built on the first call and kept in the member, so the reference returned stays good as long
    // as that font does.
    if (!m_defaultGUIFont)
        m_defaultGUIFont = std::make_unique<Graphics::CSharedFont>(&Graphics::CFontManager::GetInstance(),
                                                                   Graphics::GetDefaultFontDescription());
    return static_cast<const Graphics::CSharedFont&>(*m_defaultGUIFont).GetDescription();
}

// Adds one entry to each of the three stacks, so they grow in step and closing the element has to
// take one off each. An attribute that is left out inherits, because the current value is passed
// as the fallback.
bool CSkinUIElementsHandler::PushTextStyle(const Containers::IConstNamedAttributes& attributes,
                                           bool resetFont)
{
    STextStyle style{std::make_unique<Graphics::CSharedFont>(GetCurrentFont()), GetCurrentFontSizeMode()};
    // The reset comes before the attributes are applied, so a relative size such as "+2" then
    // counts from the default font. The size mode is still the inherited one.
    if (resetFont)
        style.font->SetDescription(GetDefaultGUIFontDescription());
    ApplyFontAttributes(style.font->GetDescription(), style.sizeMode, attributes);
    m_fonts.push_back(std::move(style));
    m_textColors.push_back(GetColorAttribute(attributes, "text_color", GetCurrentTextColor()));
    m_escapements.push_back(GetDoubleAttribute(attributes, "font_escapement", GetCurrentEscapement()));
    return true;
}

// Changes only what the attributes name. sizeMode is read as the inherited mode and written back
// as the resulting one.
void CSkinUIElementsHandler::ApplyFontAttributes(Graphics::IFontDescription& description, int& sizeMode,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    if (const char* face = attributes.GetValue("font_face"))
        description.SetFaceName(face);

    const int inheritedMode = sizeMode;
    if (AttributeEquals(attributes, "font_size_mode", "character"))
        sizeMode = 1;

    long long n = 0;
    const char* sizeText = attributes.GetValue("font_size");
    if (!LeadingInteger(sizeText, n))
    {
        // font_height is consulted only when font_size is missing or does not start with a number.
        sizeText = attributes.GetValue("font_height");
        if (!LeadingInteger(sizeText, n))
            sizeText = nullptr;
    }
    if (sizeText)
    {
        // 64 bits: an int skin value must not overflow on the way.
        const long long inherited = description.GetSize();
        long long size = n;
        bool derived = true;
        // With an inherited size of 12, "+2" gives 14, "-3" gives 9, "150%" gives 12 * 150 / 100 =
        // 18 and a plain "10" gives 10. The sign is tested before the percent mark.
        if (std::strpbrk(sizeText, "+-"))
            size = inherited + n;
        else if (std::strchr(sizeText, '%'))
            size = inherited * n / 100;
        else
            derived = false;
        // A derived size was computed from a number in the old mode but is set in the new one,
        // hence the warning. A plain number does not depend on the inherited size and passes
        // silently.
        if (derived && sizeMode != inheritedMode)
        {
            const std::string text = std::string(m_parser.GetCurrentFile()) + " font_size=" + sizeText +
                                     ": mixing font size modes may result in unexpected font size";
            m_log.Log(Core::IMessageLog::kWarning, text.c_str(), 0);
        }
        // A decrease larger than the inherited size ends at 0: 12 with "-20" gives -8, then 0. The
        // mode reaches the description only together with a size.
        description.SetSize(int(std::clamp(size, 0LL, kMaxFontSize)), sizeMode);
    }

    // For weight, decoration and style alike, a missing attribute or another word keeps the
    // inherited setting, so each needs a word for switching it off as well.
    if (AttributeEquals(attributes, "font_weight", "bold"))
        description.SetWeight(700);
    else if (AttributeEquals(attributes, "font_weight", "normal"))
        description.SetWeight(400);
    if (AttributeEquals(attributes, "text_decoration", "underline"))
        description.SetUnderline(true);
    else if (AttributeEquals(attributes, "text_decoration", "none"))
        description.SetUnderline(false);
    if (AttributeEquals(attributes, "font_style", "italic"))
        description.SetItalic(true);
    else if (AttributeEquals(attributes, "font_style", "normal"))
        description.SetItalic(false);
    for (const SWord& quality : kQualities)
        if (AttributeEquals(attributes, "font_quality", quality.word))
            description.SetQuality(quality.value);
}

} // namespace Morvo::AppEngine
