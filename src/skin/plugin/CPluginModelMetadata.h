#pragma once

#include "core/runtime/IDynamicObject.h"
#include "core/runtime/INamedObjectsFactory.h"

#include <functional>

namespace Morvo::Audio::Plugin
{

// The plug-in model's metadata as custom values see it: a dynamic object
// offering INamedObjectsFactory under its type id, whose CreateObject asks
// the lookup it was given for a named object of the model.
class CPluginModelMetadata : public virtual Runtime::INamedObjectsFactory,
                             public virtual Runtime::IDynamicObject
{
public:
    using Lookup = std::function<Runtime::IDynamicObject*(const char* name, const char* typeId)>;

    explicit CPluginModelMetadata(Lookup lookup) : m_lookup(std::move(lookup)) {}

    Runtime::IDynamicObject* CreateObject(const char* name, const char* typeId) override;

    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;

private:
    Lookup m_lookup;
};

} // namespace Morvo::Audio::Plugin
