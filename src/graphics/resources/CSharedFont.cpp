/*
 * Gives a font its native handle lazily from the manager's cache. A change of the description just
 * sets m_needsFetch; the next GetHandle releases the old acquisition and takes a new one.
 * m_acquiredAs is set while an acquisition is held and pairs it with its release.
 */
#include "graphics/resources/CSharedFont.h"

#include "graphics/resources/CFontManager.h"
#include "graphics/resources/NativeFonts.h"

namespace Morvo::Graphics
{

CSharedFont::CSharedFont(CFontManager* manager) : m_manager(manager)
{
    m_description.GetChangeEvent().AddListener(m_onChanged);
}

CSharedFont::CSharedFont(CFontManager* manager, const IFontDescription& description)
    : m_description(description), m_manager(manager)
{
    m_description.GetChangeEvent().AddListener(m_onChanged);
}

CSharedFont::CSharedFont(const CSharedFont& other)
    : IFont(), m_description(other.m_description), m_manager(other.m_manager)
{
    m_description.GetChangeEvent().AddListener(m_onChanged);
}

CSharedFont::~CSharedFont()
{
    ReleaseHandle();
    // m_onChanged is destroyed before m_description, so it is taken off the listener list first.
    m_description.GetChangeEvent().RemoveListener(&m_onChanged);
}

void CSharedFont::CopyFrom(const IFont& other)
{
    m_description.CopyFrom(other.GetDescription());
}

void CSharedFont::SetDescription(const IFontDescription& description)
{
    m_description.CopyFrom(description);
}

void CSharedFont::CopyFrom(const CSharedFont& other)
{
    m_description.CopyFrom(other.m_description);
}

double CSharedFont::GetHeight(ws::DcId dc) const
{
    return GetFontPixelHeight(GetHandle(), dc);
}

IFont* CSharedFont::Clone() const
{
    return new CSharedFont(*this);
}

void CSharedFont::ReleaseHandle() const
{
    if (m_acquiredAs && m_manager)
        m_manager->ReleaseFont(*m_acquiredAs);
    m_acquiredAs.reset();
    m_handle = nullptr;
}

ws::GdiId CSharedFont::GetHandle() const
{
    // A null handle from a failed fetch is returned as it is until the description changes; a
    // handle whose font has since been deleted is fetched again.
    if (!m_needsFetch && (!m_handle || IsLiveFont(m_handle)))
        return m_handle;
    ReleaseHandle();
    if (m_manager)
    {
        m_handle = m_manager->AcquireFont(m_description);
        m_acquiredAs = std::make_unique<CFontDescription>(m_description);
    }
    m_needsFetch = false;
    return m_handle;
}

ws::GdiId CSharedFont::GetHandle()
{
    // The cast selects the const overload; without it this would recurse forever.
    return static_cast<const CSharedFont*>(this)->GetHandle();
}

// Marks instead of fetching, so SetSize followed by SetWeight costs one fetch, at the next
// GetHandle.
void CSharedFont::OnDescriptionChanged()
{
    m_needsFetch = true;
}

} // namespace Morvo::Graphics
