#include "skin/reader/CSkinModelFactory.h"

#include <memory>

namespace Morvo::AppEngine
{

// The map keeps boost's maximum load factor of 1.0 over its 11 first
// buckets. A refused record goes out of scope here, with an owned factory.
bool CSkinModelFactory::RegisterCustomActionFactory(const char* name, ICustomActionFactory* factory,
                                                    bool owned)
{
    if (!factory)
        return false;
    factory->SetMessageLog(&m_log);
    auto type = std::make_unique<CCustomActionType>(name ? name : "", factory, *this, owned);
    if (!name || m_customActionTypes.find(type->GetName()) != m_customActionTypes.end())
        return false;
    const char* key = type->GetName();
    m_customActionTypes.emplace(key, std::move(type));
    return true;
}

bool CSkinModelFactory::UnregisterCustomActionFactory(const char* name)
{
    if (!name)
        return false;
    const auto found = m_customActionTypes.find(name);
    if (found == m_customActionTypes.end())
        return false;
    m_customActionTypes.erase(found);
    return true;
}

} // namespace Morvo::AppEngine
