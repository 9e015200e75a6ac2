/*
 * Hands itself out as the named-objects factory when asked for that type id, and passes the
 * factory's requests on to the lookup it was built with.
 */
#include "skin/plugin/CPluginModelMetadata.h"

#include <cstring>

namespace Morvo::Audio::Plugin
{

Runtime::IDynamicObject* CPluginModelMetadata::CreateObject(const char* name, const char* typeId)
{
    if (!name || !typeId || !m_lookup)
        return nullptr;
    return m_lookup(name, typeId);
}

const Runtime::IDynamicObject* CPluginModelMetadata::GetInterface(const char* typeId) const
{
    // The non-const overload changes no member, so both share its test.
    return const_cast<CPluginModelMetadata*>(this)->GetInterface(typeId);
}

Runtime::IDynamicObject* CPluginModelMetadata::GetInterface(const char* typeId)
{
    // Ids are compared as text, not by address.
    if (!typeId || std::strcmp(typeId, Runtime::TTypeTexts<Runtime::INamedObjectsFactory>::Id) != 0)
        return nullptr;
    // Handed out the way every named-objects factory is.
    return reinterpret_cast<Runtime::IDynamicObject*>(static_cast<Runtime::INamedObjectsFactory*>(this));
}

} // namespace Morvo::Audio::Plugin
