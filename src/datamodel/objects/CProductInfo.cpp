#include "datamodel/objects/CProductInfo.h"

#include <cstring>

namespace Morvo::DataModel::Objects
{

CProductInfo::CProductInfo(const char* maker, const char* name, const char* version, const char* copyright,
                           const char* description)
    : m_maker(maker), m_name(CopyText(name)), m_version(CopyText(version)), m_copyright(CopyText(copyright)),
      m_description(CopyText(description))
{
}

// A source that answers with its name for want of a short name gets that name stored as the short
// name here, so a later SetName no longer changes what GetShortName returns.
CProductInfo::CProductInfo(const IConstProductInfo& source)
    : m_maker(source.GetManufacturer()), m_name(CopyText(source.GetName())),
      m_version(CopyText(source.GetVersion())), m_copyright(CopyText(source.GetCopyright())),
      m_description(CopyText(source.GetComment())), m_shortName(source.GetShortName())
{
}

CProductInfo::CProductInfo(const IConstProductInfo* source)
    : CProductInfo(nullptr, nullptr, nullptr, nullptr, nullptr)
{
    if (source)
        Copy(*source);
}

const char* CProductInfo::GetShortName() const
{
    // With no short name and a null name the result is null, so callers must be ready for that.
    return m_shortName.GetLength() > 0 ? m_shortName.GetString() : m_name.get();
}

CProductInfo::Text CProductInfo::CopyText(const char* text)
{
    if (!text)
        return nullptr;
    // The extra byte holds the terminator: "abc" takes 4 bytes, and "" takes 1, which keeps an
    // empty text distinct from null.
    const std::size_t size = std::strlen(text) + 1;
    Text copy(new char[size]);
    std::memcpy(copy.get(), text, size);
    return copy;
}

void CProductInfo::SetText(Text& field, const char* text)
{
    // Copied before the old buffer goes: `text` may be that buffer.
    field = CopyText(text);
    m_changedEvent.Notify();
}

void CProductInfo::SetChangedText(Core::CCharString& field, const char* text)
{
    if (field == text)
        return;
    field = text;
    m_changedEvent.Notify();
}

void CProductInfo::SetMaker(const char* text)
{
    SetChangedText(m_maker, text);
}

void CProductInfo::SetShortName(const char* text)
{
    SetChangedText(m_shortName, text);
}

void CProductInfo::SetName(const char* text)
{
    SetText(m_name, text);
}

void CProductInfo::SetVersion(const char* text)
{
    SetText(m_version, text);
}

void CProductInfo::SetCopyright(const char* text)
{
    SetText(m_copyright, text);
}

void CProductInfo::SetDescription(const char* text)
{
    SetText(m_description, text);
}

// Listeners called along the way can see old and new fields mixed; the closing notification always
// comes with all six texts in place.
void CProductInfo::Copy(const IConstProductInfo& source)
{
    SetDescription(source.GetComment());
    SetCopyright(source.GetCopyright());
    SetName(source.GetName());
    SetShortName(source.GetShortName());
    SetVersion(source.GetVersion());
    SetMaker(source.GetManufacturer());
    m_changedEvent.Notify();
}

} // namespace Morvo::DataModel::Objects
