#pragma once

#include <utility>

namespace Morvo::Core
{

// Holds one T by value, to be listed as a base before the bases that are
// built on the held object: it is constructed before them and destroyed
// after them. N tells several holders of the same T apart.
template <class T, int N = 0>
class TRefHolder
{
public:
    template <class... Arguments>
    explicit TRefHolder(Arguments&&... arguments)
        : m_held(std::forward<Arguments>(arguments)...)
    {
    }
    TRefHolder(const TRefHolder&) = delete;
    TRefHolder& operator=(const TRefHolder&) = delete;

    T& Get() { return m_held; }
    const T& Get() const { return m_held; }

private:
    T m_held;
};

} // namespace Morvo::Core
