/*
 * Hands out one native font per distinct description and keeps it in a counted record. AcquireFont
 * finds or makes the entry and ReleaseFont gives one acquisition back, so the calls must come in
 * pairs with equal descriptions. The default GUI font at the end is an ordinary client of the same
 * cache.
 */
#include "graphics/resources/CFontManager.h"

#include "graphics/draw/CSharedHandle.h"
#include "graphics/resources/CFont.h"
#include "graphics/resources/CSharedFont.h"

#include "ws/text.h"

#include <memory>

namespace Morvo::Graphics
{

CFontManager& CFontManager::GetInstance()
{
    static CFontManager instance;
    return instance;
}

CFontManager::CFontManager() : m_fonts(11)
{
    m_fonts.max_load_factor(1.0f);
}

CFontManager::~CFontManager() = default;

ws::GdiId CFontManager::AcquireFont(const IFontDescription& description)
{
    const CFontDescription key(description);
    if (!m_fonts.empty())
    {
        const auto found = m_fonts.find(key);
        if (found != m_fonts.end())
        {
            CSharedHandle* record = found->second;
            // A null handle is a remembered failure and is not tried again. A font deleted
            // elsewhere is remade inside the same record, so the count of its holders carries on.
            if (record->GetHandle() && !IsLiveFont(record->GetHandle()))
                record->SetHandle(CFont(key).DetachHandle());
            record->Share();
            return record->GetHandle();
        }
    }
    CFont font(key);
    const ws::GdiId handle = font.DetachHandle();
    m_fonts.emplace(key, CSharedHandle::Create(handle, true));
    return handle;
}

void CFontManager::ReleaseFont(const IFontDescription& description)
{
    const auto found = m_fonts.find(CFontDescription(description));
    if (found == m_fonts.end())
        return;
    CSharedHandle* record = found->second;
    // With two acquisitions the first release sees 2 and keeps the entry, the second sees 1 and
    // erases it. The record pointer is read out before, since erasing invalidates the iterator.
    if (record->GetShareCount() == 1)
        m_fonts.erase(found);
    record->Release();
}

CSharedHandle* CFontManager::FindRecord(const IFontDescription& description) const
{
    const auto found = m_fonts.find(CFontDescription(description));
    return found == m_fonts.end() ? nullptr : found->second;
}

IFont& GetDefaultFont()
{
    CFontManager& manager = CFontManager::GetInstance();
    // The manager is constructed before this static and so destroyed after it, which lets the
    // font's destructor still call ReleaseFont on it.
    static std::unique_ptr<CSharedFont> font = [&manager]
    {
        CFont stock(ws::stock_gui_font());
        auto made = std::make_unique<CSharedFont>(&manager, stock.GetDescription());
        // The stock font is the system's: never deleted.
        stock.DetachHandle();
        return made;
    }();
    static const bool acquired = (font->GetHandle(), true);
    (void)acquired;
    return *font;
}

const IFontDescription& GetDefaultFontDescription()
{
    return static_cast<const IFont&>(GetDefaultFont()).GetDescription();
}

} // namespace Morvo::Graphics
