#pragma once

#include "core/containers/IIterator.h"
#include "core/containers/TOwnership.h"

#include <list>

namespace Morvo::Containers
{

// Walks the objects of a list of ownership holders both ways. The list must
// stay unchanged while the walk goes on.
template <class T>
class TStd2WaysIterator : public virtual I2WaysIterator<T>
{
public:
    using List = std::list<Core::TOwnership<T>>;

    explicit TStd2WaysIterator(const List& list) : m_list(list), m_at(list.end()) {}

    bool IsDone() const override { return m_at == m_list.end(); }
    void Stop() override { m_at = m_list.end(); }
    void First() override { m_at = m_list.begin(); }
    void Next() override
    {
        if (m_at != m_list.end())
            ++m_at;
    }
    void Last() override { m_at = m_list.empty() ? m_list.end() : std::prev(m_list.end()); }
    void Previous() override
    {
        if (m_at == m_list.end())
            return;
        m_at = m_at == m_list.begin() ? m_list.end() : std::prev(m_at);
    }
    const T* GetCurrent() const override { return IsDone() ? nullptr : m_at->Get(); }
    T* GetCurrent() override { return IsDone() ? nullptr : m_at->Get(); }

private:
    const List& m_list;
    typename List::const_iterator m_at;
};

} // namespace Morvo::Containers
