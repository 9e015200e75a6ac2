/*
 * Holds the fields of a font request and reports through m_changed when a write alters them. Each
 * setter compares with the stored value first, then writes, then notifies, so a listener reads the
 * new state when it is called. CopyFrom treats all fields as one change.
 */
#include "graphics/resources/CFontDescription.h"

#include "graphics/resources/NativeFonts.h"

#include <cstring>

namespace Morvo::Graphics
{

// m_changed is not copied: the new object starts without the listeners of the source.
CFontDescription::CFontDescription(const CFontDescription& other)
    : IFontDescription(),
      m_faceName(other.m_faceName),
      m_size(other.m_size),
      m_quality(other.m_quality),
      m_weight(other.m_weight),
      m_italic(other.m_italic),
      m_underline(other.m_underline),
      m_strikeOut(other.m_strikeOut),
      m_sizeUnit(other.m_sizeUnit)
{
}

CFontDescription::CFontDescription(const IFontDescription& other)
{
    CopyFrom(other);
}

void CFontDescription::CopyFrom(const CFontDescription& other)
{
    // The cast picks the interface overload; without it this function would call itself without
    // end.
    CopyFrom(static_cast<const IFontDescription&>(other));
}

void CFontDescription::CopyFrom(const IFontDescription& other)
{
    if (FontDescriptionEquals(*this, other))
        return;
    m_faceName = other.GetFaceName();
    m_size = other.GetSize();
    m_sizeUnit = other.GetSizeUnit();
    m_italic = other.GetItalic();
    m_quality = other.GetQuality();
    m_strikeOut = other.GetStrikeOut();
    m_underline = other.GetUnderline();
    m_weight = other.GetWeight();
    // Fires after the last field, so no listener sees a half-copied description.
    m_changed.Notify();
}

void CFontDescription::SetFaceName(const char* name)
{
    if (!name)
        name = "";
    if (std::strcmp(m_faceName.GetString(), name) == 0)
        return;
    m_faceName = name;
    m_changed.Notify();
}

void CFontDescription::SetSize(int size, int unit)
{
    // Size and unit form one value: 12 in unit 1 and 12 in unit 0 differ, and changing both fires
    // once.
    if (size == m_size && unit == m_sizeUnit)
        return;
    m_size = size;
    m_sizeUnit = unit;
    m_changed.Notify();
}

namespace
{

template <class T>
bool Store(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void CFontDescription::SetQuality(int quality)
{
    if (Store(m_quality, quality))
        m_changed.Notify();
}

void CFontDescription::SetWeight(int weight)
{
    if (Store(m_weight, weight))
        m_changed.Notify();
}

void CFontDescription::SetItalic(bool italic)
{
    if (Store(m_italic, italic))
        m_changed.Notify();
}

void CFontDescription::SetUnderline(bool underline)
{
    if (Store(m_underline, underline))
        m_changed.Notify();
}

void CFontDescription::SetStrikeOut(bool strikeOut)
{
    if (Store(m_strikeOut, strikeOut))
        m_changed.Notify();
}

} // namespace Morvo::Graphics
