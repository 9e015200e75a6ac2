#include "core/containers/CNamedAttributes.h"

namespace Morvo::Containers
{

const char* CNamedAttributes::GetValue(const char* name) const
{
    if (!name)
        return nullptr;
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : it->second.c_str();
}

void CNamedAttributes::SetValue(const char* name, const char* value)
{
    if (!name)
        return;
    if (!value)
        m_values.erase(name);
    else
        m_values.insert_or_assign(name, value);
}

} // namespace Morvo::Containers
