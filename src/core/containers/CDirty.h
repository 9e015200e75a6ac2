#pragma once

#include "core/containers/IDirty.h"

namespace Morvo::Core
{

// One flag, clear when built; copies copy the state.
class CDirty : public virtual IDirty
{
public:
    CDirty() = default;
    CDirty(const CDirty& other) : IDirty(), m_dirty(other.m_dirty) {}
    CDirty& operator=(const CDirty& other)
    {
        m_dirty = other.m_dirty;
        return *this;
    }

    bool IsDirty() const override { return m_dirty; }
    void ClearDirty() override { m_dirty = false; }
    void SetDirty() override { m_dirty = true; }

private:
    bool m_dirty = false;
};

} // namespace Morvo::Core
