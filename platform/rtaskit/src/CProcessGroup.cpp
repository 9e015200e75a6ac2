/*
 * Collects a plug-in's maker, product names and effect types, and hands the types out again by
 * index in the order they were added.
 */
#include "rtaskit/CProcessGroup.h"

#include "rtaskit/CEffectTypeRTAS.h"

namespace RTASKit
{

CProcessGroup::CProcessGroup() = default;
CProcessGroup::~CProcessGroup() = default;

void CProcessGroup::SetMaker(const char* name, FourCC makerCode)
{
    m_makerName = name ? name : "";
    m_makerCode = makerCode;
}

void CProcessGroup::SetProductNames(const char* lines, int32_t value)
{
    m_productNames = lines ? lines : "";
    m_productNamesValue = value;
}

void CProcessGroup::SetHostOption(bool)
{
}

void CProcessGroup::AddEffectType(CEffectTypeRTAS* type)
{
    // Null is dropped and takes up no index, so a stored entry is never null.
    if (type)
        m_types.emplace_back(type);
}

const CEffectTypeRTAS* CProcessGroup::GetEffectType(int32_t index) const
{
    if (index < 0 || index >= GetNumEffectTypes())
        return nullptr;
    return m_types[size_t(index)].get();
}

} // namespace RTASKit
