#pragma once

#include "core/containers/INamedAttributes.h"

#include <boost/unordered_map.hpp>

#include <string>

namespace Morvo::Containers
{

// Attribute map owning copies of its names and texts.
class CNamedAttributes : public virtual INamedAttributes
{
public:
    const char* GetValue(const char* name) const override;
    void SetValue(const char* name, const char* value) override;

    int GetCount() const { return static_cast<int>(m_values.size()); }

private:
    boost::unordered_map<std::string, std::string> m_values;
};

} // namespace Morvo::Containers
