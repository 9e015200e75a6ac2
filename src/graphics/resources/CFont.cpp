/*
 * Keeps a native font in step with a font description. Changes to the description reach the font
 * through its change event and only set a flag; GetHandle then deletes the old native font and
 * builds a new one. A handle obtained earlier is therefore dead once GetHandle runs after a
 * change.
 */
#include "graphics/resources/CFont.h"

#include "graphics/resources/NativeFonts.h"

#include "ws/gdi.h"

namespace Morvo::Graphics
{

CFont::CFont(const IFontDescription& description) : m_description(description)
{
    m_description.GetChangeEvent().AddListener(m_onChanged);
}

CFont::CFont(ws::GdiId handle)
{
    m_description.GetChangeEvent().AddListener(m_onChanged);
    SetHandle(handle);
}

CFont::CFont(const IFont& other) : m_description(other.GetDescription())
{
    m_description.GetChangeEvent().AddListener(m_onChanged);
}

CFont::~CFont()
{
    if (m_handle)
        ws::delete_object(m_handle);
    // The listener is a member of this font, so the event must let go of it before the font is
    // gone.
    m_description.GetChangeEvent().RemoveListener(&m_onChanged);
}

void CFont::CopyFrom(const CFont& other)
{
    m_description.CopyFrom(other.m_description);
}

void CFont::CopyFrom(const IFont& other)
{
    m_description.CopyFrom(other.GetDescription());
}

void CFont::SetHandle(ws::GdiId handle)
{
    if (m_handle)
        ws::delete_object(m_handle);
    m_handle = handle;
    if (handle)
        FontDescriptionFromNativeFont(handle, m_description);
    else
        m_description.CopyFrom(CFontDescription());
    // Filling the description flagged the font; the given handle stands.
    m_needsRecreation = false;
}

ws::GdiId CFont::DetachHandle()
{
    // Going through GetHandle first builds a pending font, so the caller gets one that matches the
    // description. Afterwards GetHandle returns null until the description changes again.
    const ws::GdiId handle = GetHandle();
    m_handle = nullptr;
    m_needsRecreation = false;
    return handle;
}

double CFont::GetHeight(ws::DcId dc) const
{
    return GetFontPixelHeight(GetHandle(), dc);
}

IFont* CFont::Clone() const
{
    // The cast selects the IFont constructor, since the CFont copy constructor is deleted; the
    // clone builds its own native font on first use.
    return new CFont(static_cast<const IFont&>(*this));
}

ws::GdiId CFont::GetHandle() const
{
    if (!m_needsRecreation)
        return m_handle;
    if (m_handle)
        ws::delete_object(m_handle);
    m_handle = NativeFontFromDescription(m_description);
    m_needsRecreation = false;
    return m_handle;
}

ws::GdiId CFont::GetHandle()
{
    return static_cast<const CFont*>(this)->GetHandle();
}

void CFont::OnDescriptionChanged()
{
    m_needsRecreation = true;
}

} // namespace Morvo::Graphics
