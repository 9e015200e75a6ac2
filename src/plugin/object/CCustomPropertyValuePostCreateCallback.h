#pragma once

#include "core/events/TIConnect.h"
#include "plugin/object/CustomValueInterfaces.h"

namespace Morvo::DataModel::Objects
{
class IConstCustomPropertyInfo;
class IDynamicPropertyValue;
} // namespace Morvo::DataModel::Objects

namespace Morvo::Audio::Plugin
{

// Runs on every custom value the state reader creates: the value is
// connected to the plug-in model's metadata and preferences (when there are
// any) and told the plug-in's rate (when it differs) and audio set-up
// (ConnectPropertyValue). Connect gives the description of the element
// being read.
class CCustomPropertyValuePostCreateCallback
    : public virtual Core::TIConnect<const DataModel::Objects::IConstCustomPropertyInfo>
{
public:
    CCustomPropertyValuePostCreateCallback(Runtime::IDynamicObject* metadata,
                                           Runtime::IDynamicObject* preferences,
                                           const AudioInitSettings& settings)
        : m_metadata(metadata), m_preferences(preferences), m_settings(settings)
    {
    }

    void Connect(const DataModel::Objects::IConstCustomPropertyInfo& info) override { m_info = &info; }
    // Null does nothing.
    void OnCreated(DataModel::Objects::IDynamicPropertyValue* value) const;

    const DataModel::Objects::IConstCustomPropertyInfo* GetInfo() const { return m_info; }
    Runtime::IDynamicObject* GetMetadata() const { return m_metadata; }
    Runtime::IDynamicObject* GetPreferences() const { return m_preferences; }
    const AudioInitSettings& GetSettings() const { return m_settings; }

private:
    Runtime::IDynamicObject* m_metadata;
    Runtime::IDynamicObject* m_preferences;
    AudioInitSettings m_settings;
    const DataModel::Objects::IConstCustomPropertyInfo* m_info = nullptr;
};

} // namespace Morvo::Audio::Plugin
