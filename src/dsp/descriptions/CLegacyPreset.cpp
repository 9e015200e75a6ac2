/*
 * Builds and copies preset records whose texts and values belong to the record itself, so a source
 * may change or go away afterwards. Constructors and setters pass their texts through CopyText,
 * which keeps a null text null.
 */
#include "dsp/descriptions/CLegacyPreset.h"

namespace Morvo::Audio::DSP
{

using DataModel::Objects::detail::CopyText;

CLegacyPreset::CLegacyPreset(int type, const Containers::IConstValueVector<double>* values, const char* name,
                             const char* text)
    : m_type(type), m_name(CopyText(name)), m_text(CopyText(text))
{
    // A null pointer leaves the default-constructed value list in place.
    if (values)
        m_values = CParamsValues(*values);
}

CLegacyPreset::CLegacyPreset(int type, const Containers::IConstValueVector<double>& values, const char* name,
                             const char* text)
    : m_type(type), m_name(CopyText(name)), m_text(CopyText(text)), m_values(values)
{
}

CLegacyPreset::CLegacyPreset(const CLegacyPreset& other)
    : ILegacyPreset(),
      m_type(other.m_type),
      m_name(CopyText(other.GetName())),
      m_text(CopyText(other.GetText())),
      m_values(other.m_values)
{
}

// Reads the source through its getters, so a record of another implementation can be copied too.
CLegacyPreset::CLegacyPreset(const ILegacyPreset& source)
    : m_type(source.GetType()),
      m_name(CopyText(source.GetName())),
      m_text(CopyText(source.GetText())),
      m_values(source.GetValues())
{
}

CLegacyPreset& CLegacyPreset::operator=(const CLegacyPreset& other)
{
    m_type = other.m_type;
    // The new text is made before the old one is released, so assigning a record to itself does
    // not read freed text.
    m_name = CopyText(other.GetName());
    m_text = CopyText(other.GetText());
    m_values = other.m_values;
    return *this;
}

// The copy is taken before the old text goes: the stored text may come back.
void CLegacyPreset::SetName(const char* name)
{
    m_name = CopyText(name);
}

void CLegacyPreset::SetText(const char* text)
{
    m_text = CopyText(text);
}

} // namespace Morvo::Audio::DSP
