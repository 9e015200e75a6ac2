/*
 * Stores a product description as six owned strings and a category number behind a read-only
 * interface, with setters added on the concrete class. Readers holding the interface get text
 * pointers and the event provider, while writers use the setters. The text pointers come from the
 * record's own strings, so a later change of the same field can invalidate them.
 */
#pragma once

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"

namespace Morvo::Audio::DSP
{

// The product record of a filter or of the plug-in product. Null texts are
// stored as empty; the short name falls back to the name. Setters notify
// only on a change; assignment notifies once per changed field and once more
// at the end.
class CFilterProductInfo : public virtual IConstFilterProductInfo
{
public:
    // Category a record gets when the constructor is given none.
    static constexpr int kUnclassified = 13;

    // With a default for each argument this also serves as the default constructor, which the
    // interface constructor delegates to before it assigns the source's fields.
    CFilterProductInfo(const char* manufacturer = nullptr, const char* name = nullptr, const char* version = nullptr,
                       const char* copyright = nullptr, const char* description = nullptr,
                       int category = kUnclassified, const char* shortName = nullptr);
    CFilterProductInfo(const CFilterProductInfo& other);
    explicit CFilterProductInfo(const IConstFilterProductInfo& source);
    CFilterProductInfo& operator=(const CFilterProductInfo& other);
    CFilterProductInfo& operator=(const IConstFilterProductInfo& source);

    const char* GetName() const override { return m_name.GetString(); }
    const char* GetComment() const override { return m_description.GetString(); }
    Core::IEventProvider& GetEventProvider() const override { return m_eventProvider; }
    const char* GetManufacturer() const override { return m_manufacturer.GetString(); }
    // With the name "Reverb" and an empty short name this yields "Reverb".
    const char* GetShortName() const override;
    const char* GetVersion() const override { return m_version.GetString(); }
    const char* GetCopyright() const override { return m_copyright.GetString(); }
    int GetCategory() const override { return m_category; }

    void SetManufacturer(const char* text) { SetText(m_manufacturer, text); }
    void SetName(const char* text) { SetText(m_name, text); }
    void SetShortName(const char* text) { SetText(m_shortName, text); }
    void SetVersion(const char* text) { SetText(m_version, text); }
    void SetCopyright(const char* text) { SetText(m_copyright, text); }
    void SetDescription(const char* text) { SetText(m_description, text); }
    void SetCategory(int category);

private:
    // `field` must be one of this record's own strings, since the notification goes out through
    // this record's provider.
    void SetText(Core::CCharString& field, const char* text);
    void Assign(const IConstFilterProductInfo& source);

    Core::CCharString m_manufacturer;
    Core::CCharString m_name;
    Core::CCharString m_shortName;
    Core::CCharString m_version;
    Core::CCharString m_copyright;
    Core::CCharString m_description;
    int m_category;
    // Mutable because the const getter hands out a non-const provider, which lets observers reach
    // it through a read-only record.
    mutable Core::CEventProvider m_eventProvider;
};

} // namespace Morvo::Audio::DSP
