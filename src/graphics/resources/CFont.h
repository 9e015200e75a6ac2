#pragma once

#include "graphics/resources/CFontDescription.h"
#include "graphics/resources/IFont.h"

#include "core/events/TCommand.h"

namespace Morvo::Graphics
{

// A font that owns its native font and makes it again at the first use
// after its description changed (several changes cost one re-creation).
class CFont : public IFont
{
public:
    explicit CFont(const IFontDescription& description);
    // Takes ownership; the description is read from the handle.
    explicit CFont(ws::GdiId handle);
    explicit CFont(const IFont& other);
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    virtual void CopyFrom(const CFont& other);
    virtual void CopyFrom(const IFont& other);
    // Deletes the previous handle; a null handle resets the description.
    virtual void SetHandle(ws::GdiId handle);
    // The caller owns the result; the font forgets it.
    virtual ws::GdiId DetachHandle();

    const IFontDescription& GetDescription() const override { return m_description; }
    IFontDescription& GetDescription() override { return m_description; }
    double GetHeight(ws::DcId dc) const override;
    IFont* Clone() const override;
    ws::GdiId GetHandle() const override;
    ws::GdiId GetHandle() override;

private:
    void OnDescriptionChanged();

    mutable ws::GdiId m_handle = nullptr;
    mutable bool m_needsRecreation = true;
    Core::TCommand<CFont> m_onChanged{this, &CFont::OnDescriptionChanged};
    CFontDescription m_description;
};

} // namespace Morvo::Graphics
