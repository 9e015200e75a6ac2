/*
 * Passes a newly created value on with the stored metadata, preferences and settings; the
 * description given to Connect plays no part.
 */
#include "plugin/object/CCustomPropertyValuePostCreateCallback.h"

#include "core/serialization/IDynamicPropertyValue.h"
#include "plugin/object/ConnectPropertyValue.h"

namespace Morvo::Audio::Plugin
{

void CCustomPropertyValuePostCreateCallback::OnCreated(DataModel::Objects::IDynamicPropertyValue* value) const
{
    if (value)
        ConnectPropertyValue(value, m_metadata, m_preferences, &m_settings);
}

} // namespace Morvo::Audio::Plugin
