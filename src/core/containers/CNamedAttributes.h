#pragma once

#include "core/containers/INamedAttributes.h"
#include "core/containers/TCharKeyMap.h"
#include "core/strings/CCharString.h"

namespace Morvo::Containers
{

// Attribute map owning copies of its names and texts. Iteration follows the
// hash table, so it is not sorted.
class CNamedAttributes : public virtual INamedAttributes
{
public:
    CNamedAttributes();
    // Copies every pair of `other`.
    explicit CNamedAttributes(const IConstNamedAttributes& other);
    CNamedAttributes(const CNamedAttributes& other);
    CNamedAttributes& operator=(const CNamedAttributes& other);
    ~CNamedAttributes() override = default;

    virtual int GetCount() const { return static_cast<int>(m_values.size()); }

    const char* GetValue(const char* name) const override;
    IConstValueIterator<const char*>* CreateNameIterator() const override;
    IConstValueIterator<const char*>* CreateValueIterator() const override;

    void SetValue(const char* name, const char* value) override;
    void Remove(const char* name) override;
    void Clear() override;

    // SetValue for every pair of `other`, walking its name and value
    // iterators together.
    void CopyFrom(const IConstNamedAttributes& other);
    // Clear, then CopyFrom.
    void Assign(const IConstNamedAttributes& other);

private:
    using Map = CoreUtilities::TCharKeyMap<Core::CCharString>;
    class CIterator;

    Map m_values;
};

} // namespace Morvo::Containers
