#pragma once

#include "graphics/resources/IFontDescription.h"

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"

namespace Morvo::Graphics
{

// A font description that announces each effective change once; setting a
// value equal to the stored one does nothing.
class CFontDescription : public virtual IFontDescription
{
public:
    CFontDescription() = default;
    // Field by field, without notification.
    CFontDescription(const CFontDescription& other);
    explicit CFontDescription(const IFontDescription& other);
    CFontDescription& operator=(const CFontDescription&) = delete;

    // Nothing when equal (FontDescriptionEquals); otherwise every field is
    // taken and the change fires once.
    virtual void CopyFrom(const CFontDescription& other);
    virtual void CopyFrom(const IFontDescription& other);

    void SetFaceName(const char* name) override;
    const char* GetFaceName() const override { return m_faceName.GetString(); }
    void SetSize(int size, int unit) override;
    int GetSize() const override { return m_size; }
    int GetSizeUnit() const override { return m_sizeUnit; }
    void SetQuality(int quality) override;
    int GetQuality() const override { return m_quality; }
    void SetWeight(int weight) override;
    int GetWeight() const override { return m_weight; }
    void SetItalic(bool italic) override;
    bool GetItalic() const override { return m_italic; }
    void SetUnderline(bool underline) override;
    bool GetUnderline() const override { return m_underline; }
    void SetStrikeOut(bool strikeOut) override;
    bool GetStrikeOut() const override { return m_strikeOut; }

    Core::CEventProvider& GetChangeEvent() { return m_changed; }

private:
    Core::CCharString m_faceName;
    int m_size = 0;
    int m_quality = 1;
    int m_weight = 400;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    int m_sizeUnit = 1;
    Core::CEventProvider m_changed;
};

} // namespace Morvo::Graphics
