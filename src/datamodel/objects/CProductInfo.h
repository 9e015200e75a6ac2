#pragma once

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/IConstProductInfo.h"

#include <memory>

namespace Morvo::DataModel::Objects
{

// A changeable product record that announces every change. The maker is
// always a text (null is ""); name, version, copyright and description stay
// null when given null; an empty short name answers with the name. Texts
// handed out stay valid until the same field is set again.
//
// SetMaker and SetShortName notify only on a change; the other setters
// always. Copy notifies after each of its setters and once more at the end.
class CProductInfo : public virtual IConstProductInfo
{
public:
    CProductInfo(const char* maker, const char* name, const char* version, const char* copyright,
                 const char* description);
    // Takes the source's texts without notifying; the short name as the
    // source answers it.
    explicit CProductInfo(const IConstProductInfo& source);
    // Starts empty and runs Copy from `source` (nothing when null).
    explicit CProductInfo(const IConstProductInfo* source);
    CProductInfo(const CProductInfo&) = delete;
    CProductInfo& operator=(const CProductInfo&) = delete;

    const char* GetName() const override { return m_name.get(); }
    const char* GetComment() const override { return m_description.get(); }
    Core::IEventProvider& GetEventProvider() const override { return m_changedEvent; }
    const char* GetManufacturer() const override { return m_maker.GetString(); }
    const char* GetShortName() const override;
    const char* GetVersion() const override { return m_version.get(); }
    const char* GetCopyright() const override { return m_copyright.get(); }

    void SetMaker(const char* text);
    void SetShortName(const char* text);
    void SetName(const char* text);
    void SetVersion(const char* text);
    void SetCopyright(const char* text);
    void SetDescription(const char* text);
    // Safe with this record as its source.
    void Copy(const IConstProductInfo& source);

private:
    using Text = std::unique_ptr<char[]>;

    static Text CopyText(const char* text);
    void SetText(Text& field, const char* text);
    void SetChangedText(Core::CCharString& field, const char* text);

    Core::CCharString m_maker;
    Text m_name;
    Text m_version;
    Text m_copyright;
    Text m_description;
    Core::CCharString m_shortName;
    mutable Core::CEventProvider m_changedEvent;
};

} // namespace Morvo::DataModel::Objects
