/*
 * Holds the description of one effect type: its codes, names, stem formats, properties and process
 * factory. The setters store what they are given without checking it, and CProcess later reads the
 * stems to count channels.
 */
#include "rtaskit/CEffectTypeRTAS.h"

#include <algorithm>

namespace RTASKit
{

CEffectTypeRTAS::CEffectTypeRTAS(FourCC typeId, FourCC groupTypeCode, int32_t category, int32_t value)
    : m_typeId(typeId), m_groupTypeCode(groupTypeCode), m_category(category), m_value(value)
{
}

void CEffectTypeRTAS::SetProductNames(const char* lines)
{
    m_productNames = lines ? lines : "";
}

void CEffectTypeRTAS::SetTypeValue(int32_t typeValue)
{
    m_typeValue = typeValue;
}

void CEffectTypeRTAS::SetProcessFactory(ProcessFactory factory)
{
    m_factory = factory;
}

// Duplicates are kept, which is harmless to HasProperty, as it only asks whether the value occurs.
void CEffectTypeRTAS::AddProperty(int32_t property)
{
    m_properties.push_back(property);
}

void CEffectTypeRTAS::SetStemFormats(int32_t in, int32_t out, int32_t extra)
{
    m_inStem = in;
    m_outStem = out;
    m_extraStem = extra;
}

bool CEffectTypeRTAS::HasProperty(int32_t property) const
{
    return std::find(m_properties.begin(), m_properties.end(), property) != m_properties.end();
}

} // namespace RTASKit
