#pragma once

namespace Morvo::Containers
{

// Number of elements of a container.
class IConstCount
{
public:
    virtual int GetCount() const = 0;
    virtual ~IConstCount() = default;
};

// A container whose element count can be set; what a shrink or a growth
// keeps is the implementing container's rule.
class ICount : public virtual IConstCount
{
public:
    virtual void SetCount(int count) = 0;
};

} // namespace Morvo::Containers
