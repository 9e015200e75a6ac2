#pragma once

#include "core/containers/Copiers.h"
#include "core/containers/TNCDynamicVector.h"

#include <memory>

namespace Morvo::Core
{

// Growable vector that keeps its elements across reallocation: the first
// min(new capacity, old count) elements are copied with TCopier. Slots that a
// larger count re-exposes without reallocation keep what they held.
template <class T, class TGrowthStrategy = CStepGrowthStrategy, class TCopier = TEqualOperatorCopier>
class TDynamicVector : public TNCDynamicVector<T, TGrowthStrategy>
{
    using Base = TNCDynamicVector<T, TGrowthStrategy>;

public:
    explicit TDynamicVector(int count = 0) : Base(count) {}

    // `count` elements copied from `source` (which may be null for defaults).
    TDynamicVector(int count, const T* source) : Base(count)
    {
        if (source && this->m_storage)
            TCopier::Copy(this->m_storage, source, this->m_count);
    }

    TDynamicVector(const TDynamicVector& other) : Base(other.m_count)
    {
        SetCount(other.m_count, true);
        TCopier::Copy(this->m_storage, other.m_storage, other.m_count);
    }

    TDynamicVector(TDynamicVector&& other) noexcept = default;

    TDynamicVector& operator=(const TDynamicVector& other)
    {
        if (this != &other)
        {
            SetCount(other.m_count, false);
            TCopier::Copy(this->m_storage, other.m_storage, other.m_count);
        }
        return *this;
    }

    TDynamicVector& operator=(TDynamicVector&& other) noexcept = default;

    // Strong guarantee on reallocation: when the allocation or a copy fails
    // the vector is left as it was.
    void SetCount(int count, bool shrink) override
    {
        if (count < 0)
            count = 0;
        const int capacity = this->m_growth.ComputeCapacity(this->m_capacity, count);
        if (capacity > this->m_capacity || (capacity < this->m_capacity && shrink))
        {
            std::unique_ptr<T[]> storage(detail::AllocateElements<T>(capacity));
            const int kept = this->m_count < capacity ? this->m_count : capacity;
            if (storage && this->m_storage)
                TCopier::Copy(storage.get(), this->m_storage, kept);
            this->InstallStorage(storage.release(), capacity);
        }
        this->m_count = count;
    }

    // Count `count` with a capacity from the growth strategy, then `count`
    // elements copied from `source`. Storage is replaced without keeping the
    // old elements; `source` may point into the old storage. A failed
    // allocation changes nothing; a failed copy into kept storage leaves the
    // count as it was.
    void SetData(int count, const T* source, bool shrink)
    {
        if (count < 0)
            count = 0;
        const int capacity = this->m_growth.ComputeCapacity(this->m_capacity, count);
        if (capacity > this->m_capacity || (capacity < this->m_capacity && shrink))
        {
            std::unique_ptr<T[]> storage(detail::AllocateElements<T>(capacity));
            if (source && storage)
                TCopier::Copy(storage.get(), source, count);
            this->InstallStorage(storage.release(), capacity);
        }
        else if (source && this->m_storage)
        {
            TCopier::Copy(this->m_storage, source, count);
        }
        this->m_count = count;
    }
};

} // namespace Morvo::Core
