#pragma once

#include "skin/formula/TFormulaKind.h"

#include "core/containers/StringKeys.h"
#include "math/functions/CBinaryFunctionProxy.h"
#include "math/functions/CFunctionProxy.h"
#include "math/functions/TIParametrizedFunction.h"

#include <memory>
#include <vector>

// The result of a parametrized formula build: the function, and by name the
// constants, curve proxies and surface proxies that stand for the formula's
// free identifiers. The function tree owns those objects; the lists only
// point to them.
template <class T>
class TParametrizedFunction : public virtual Morvo::Math::TIParametrizedFunction<T>
{
public:
    using Constant = typename Morvo::AppEngine::TFormulaKind<T>::Constant;

    TParametrizedFunction() = default;
    TParametrizedFunction(const TParametrizedFunction&) = delete;
    TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;

    // Takes ownership, releasing a previous function.
    virtual void SetFunction(std::unique_ptr<T> function) { m_function = std::move(function); }

    T* GetFunction() const override { return m_function.get(); }
    bool SetParamValue(const char* name, double value) override;
    bool SetCurve(const char* name, const Morvo::Math::IFunction* function) override;
    bool SetSurface(const char* name, const Morvo::Math::IBinaryFunction* function) override;
    Morvo::Containers::IConstValueIterator<const char*>* GetParamNames() const override { return Names(m_params); }
    Morvo::Containers::IConstValueIterator<const char*>* GetCurveNames() const override { return Names(m_curves); }
    Morvo::Containers::IConstValueIterator<const char*>* GetSurfaceNames() const override
    {
        return Names(m_surfaces);
    }

    // Registration while the function is built; the objects belong to the
    // tree being built.
    void AddParam(const char* name, Constant* constant) { m_params[name].push_back(constant); }
    void AddCurve(const char* name, Morvo::Math::CFunctionProxy* proxy) { m_curves[name].push_back(proxy); }
    void AddSurface(const char* name, Morvo::Math::CBinaryFunctionProxy* proxy) { m_surfaces[name].push_back(proxy); }

private:
    template <class V>
    using Lists = Morvo::CoreUtilities::TCharStringMap<std::vector<V*>>;

    template <class V>
    static Morvo::Containers::IConstValueIterator<const char*>* Names(const Lists<V>& lists);
    // One clone of `function` shared by every proxy of the name, owned by
    // the first.
    template <class Proxy, class F>
    static bool SetProxies(Lists<Proxy>& lists, const char* name, const F* function);

    Lists<Constant> m_params;
    Lists<Morvo::Math::CFunctionProxy> m_curves;
    Lists<Morvo::Math::CBinaryFunctionProxy> m_surfaces;
    // Declared last so that it goes first: the lists only point into it.
    std::unique_ptr<T> m_function;
};

namespace Morvo::AppEngine::detail
{
// Iterates over a snapshot of names that outlive it.
class CNameListIterator : public Containers::IConstValueIterator<const char*>
{
public:
    explicit CNameListIterator(std::vector<const char*> names) : m_names(std::move(names)) {}

    bool IsEnd() const override { return m_position >= m_names.size(); }
    void Reset() override { m_position = m_names.size(); }
    void First() override { m_position = 0; }
    void Next() override
    {
        if (m_position < m_names.size())
            ++m_position;
    }
    const char* GetValue() const override { return IsEnd() ? nullptr : m_names[m_position]; }

private:
    std::vector<const char*> m_names;
    size_t m_position = 0;
};
} // namespace Morvo::AppEngine::detail

template <class T>
template <class V>
Morvo::Containers::IConstValueIterator<const char*>* TParametrizedFunction<T>::Names(const Lists<V>& lists)
{
    std::vector<const char*> names;
    names.reserve(lists.size());
    for (const auto& entry : lists)
        names.push_back(entry.first.GetString());
    auto* iterator = new Morvo::AppEngine::detail::CNameListIterator(std::move(names));
    iterator->Reset();
    return iterator;
}

template <class T>
bool TParametrizedFunction<T>::SetParamValue(const char* name, double value)
{
    if (!name)
        return false;
    auto it = m_params.find(Morvo::Core::CCharString(name));
    if (it == m_params.end())
        return false;
    for (Constant* constant : it->second)
        Morvo::AppEngine::TFormulaKind<T>::SetValue(*constant, value);
    return !it->second.empty();
}

template <class T>
template <class Proxy, class F>
bool TParametrizedFunction<T>::SetProxies(Lists<Proxy>& lists, const char* name, const F* function)
{
    if (!name)
        return false;
    auto it = lists.find(Morvo::Core::CCharString(name));
    if (it == lists.end() || it->second.empty())
        return false;
    const F* copy = function ? function->Clone() : nullptr;
    bool first = true;
    for (Proxy* proxy : it->second)
    {
        proxy->SetFunction(copy, first && copy);
        first = false;
    }
    return true;
}

template <class T>
bool TParametrizedFunction<T>::SetCurve(const char* name, const Morvo::Math::IFunction* function)
{
    return SetProxies(m_curves, name, function);
}

template <class T>
bool TParametrizedFunction<T>::SetSurface(const char* name, const Morvo::Math::IBinaryFunction* function)
{
    return SetProxies(m_surfaces, name, function);
}
