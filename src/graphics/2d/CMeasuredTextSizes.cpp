/*
 * Remembers text sizes for one font at a time. A caller asks Find first and, on a miss, measures
 * and calls Add; adding under a different font drops all earlier sizes.
 */
#include "graphics/2d/CMeasuredTextSizes.h"

#include "graphics/resources/IFont.h"
#include "graphics/resources/NativeFonts.h"

#include <string_view>

namespace Morvo::Graphics
{

namespace
{
constexpr size_t kMaxMeasuredTexts = 32;
} // namespace

bool CMeasuredTextSizes::IsFont(const IFont& font) const
{
    // m_hasFont comes first because after Clear the null handle and the old description say
    // nothing about a font.
    return m_hasFont && font.GetHandle() == m_handle &&
           FontDescriptionEquals(font.GetDescription(), m_description);
}

bool CMeasuredTextSizes::Find(const IFont& font, const char* text, Core::C2DSize& size)
{
    if (!IsFont(font))
        return false;
    const std::string_view wanted(text);
    for (const SEntry& entry : m_entries)
        if (entry.text == wanted)
        {
            size = entry.size;
            return true;
        }
    return false;
}

void CMeasuredTextSizes::Add(const IFont& font, const char* text, const Core::C2DSize& size)
{
    if (!IsFont(font))
    {
        Clear();
        m_description.CopyFrom(font.GetDescription());
        m_handle = font.GetHandle();
        m_hasFont = true;
    }
    // Past the bound the oldest half goes: the texts still shown come back.
    if (m_entries.size() >= kMaxMeasuredTexts)
        m_entries.erase(m_entries.begin(), m_entries.begin() + kMaxMeasuredTexts / 2);
    // Duplicates are not looked for, so Add should follow a failed Find. At 32 entries the oldest
    // 16 go, leaving 17 after this one.
    m_entries.push_back(SEntry{text, size});
}

void CMeasuredTextSizes::Clear()
{
    m_entries.clear();
    m_hasFont = false;
    m_handle = nullptr;
}

} // namespace Morvo::Graphics
