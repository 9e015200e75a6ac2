#pragma once

#include "core/containers/IValueVector.h"
#include "core/containers/IVector.h"

#include <deque>

namespace PluginTests
{

// Descriptions of one kind as the effect publishes them.
template <class C, class I>
class Descriptions : public Morvo::Containers::IConstVector<I>
{
public:
    C& Add() { return m_items.emplace_back(); }
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    const I& Get(int index) const override { return m_items[index]; }

private:
    std::deque<C> m_items;
};

// The effect's output values of one kind, by reference or by text.
template <class T, class Object>
class OutputValues : public Morvo::Containers::IConstValueVector<T>
{
public:
    std::deque<Object> objects;
    int GetCount() const override { return static_cast<int>(objects.size()); }
    T GetValue(int index) const override
    {
        if constexpr (std::is_pointer_v<Object>)
            return objects[index];
        else
            return objects[index];
    }
};

} // namespace PluginTests
