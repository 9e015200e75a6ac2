/*
 * Keeps the texts and category of a product record and announces changes through its event
 * provider. The text setters share SetText, SetCategory applies the same compare-then-store rule
 * to the number, and both assignments and the copying constructors run through Assign, which reads
 * the source by its interface. A new record starts with a provider of its own, so listeners of the
 * source are not carried over.
 */
#include "dsp/descriptions/CFilterProductInfo.h"

namespace Morvo::Audio::DSP
{

CFilterProductInfo::CFilterProductInfo(const char* manufacturer, const char* name, const char* version,
                                       const char* copyright, const char* description, int category,
                                       const char* shortName)
    : m_manufacturer(manufacturer),
      m_name(name),
      m_shortName(shortName),
      m_version(version),
      m_copyright(copyright),
      m_description(description),
      m_category(category)
{
}

// The cast selects the interface constructor; without it the call would pick this same constructor
// again.
CFilterProductInfo::CFilterProductInfo(const CFilterProductInfo& other)
    : CFilterProductInfo(static_cast<const IConstFilterProductInfo&>(other))
{
}

CFilterProductInfo::CFilterProductInfo(const IConstFilterProductInfo& source) : CFilterProductInfo()
{
    Assign(source);
}

CFilterProductInfo& CFilterProductInfo::operator=(const CFilterProductInfo& other)
{
    Assign(other);
    return *this;
}

CFilterProductInfo& CFilterProductInfo::operator=(const IConstFilterProductInfo& source)
{
    Assign(source);
    return *this;
}

const char* CFilterProductInfo::GetShortName() const
{
    return m_shortName.GetLength() > 0 ? m_shortName.GetString() : m_name.GetString();
}

void CFilterProductInfo::SetText(Core::CCharString& field, const char* text)
{
    if (field == text)
        return;
    field = text;
    m_eventProvider.Notify();
}

void CFilterProductInfo::SetCategory(int category)
{
    if (m_category == category)
        return;
    m_category = category;
    m_eventProvider.Notify();
}

void CFilterProductInfo::Assign(const IConstFilterProductInfo& source)
{
    SetDescription(source.GetComment());
    SetCopyright(source.GetCopyright());
    SetManufacturer(source.GetManufacturer());
    SetName(source.GetName());
    SetShortName(source.GetShortName());
    SetVersion(source.GetVersion());
    SetCategory(source.GetCategory());
    // The earlier notifications fire while later fields still hold their old values; at this one
    // the record is complete.
    m_eventProvider.Notify();
}

} // namespace Morvo::Audio::DSP
