#pragma once

#include "graphics/resources/CFontDescription.h"
#include "graphics/resources/IFont.h"

#include "core/events/TCommand.h"

#include <memory>

namespace Morvo::Graphics
{

class CFontManager;

// A font that borrows its native font from the font cache, so that every
// font of one description shares one native font. It never deletes a
// native font itself.
class CSharedFont : public IFont
{
public:
    explicit CSharedFont(CFontManager* manager);
    CSharedFont(CFontManager* manager, const IFontDescription& description);
    // Same manager, a copy of the description; fetches its own handle.
    CSharedFont(const CSharedFont& other);
    ~CSharedFont() override;
    CSharedFont& operator=(const CSharedFont&) = delete;

    virtual void CopyFrom(const IFont& other);
    virtual void SetDescription(const IFontDescription& description);
    virtual void CopyFrom(const CSharedFont& other);

    const IFontDescription& GetDescription() const override { return m_description; }
    IFontDescription& GetDescription() override { return m_description; }
    double GetHeight(ws::DcId dc) const override;
    IFont* Clone() const override;
    ws::GdiId GetHandle() const override;
    ws::GdiId GetHandle() override;

private:
    void OnDescriptionChanged();
    void ReleaseHandle() const;

    CFontDescription m_description;
    CFontManager* m_manager;
    mutable ws::GdiId m_handle = nullptr;
    mutable bool m_needsFetch = true;
    Core::TCommand<CSharedFont> m_onChanged{this, &CSharedFont::OnDescriptionChanged};
    // The description the held handle was acquired under: the cache is
    // released under it, not under one changed since.
    mutable std::unique_ptr<CFontDescription> m_acquiredAs;
};

} // namespace Morvo::Graphics
