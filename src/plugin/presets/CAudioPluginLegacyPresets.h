#pragma once

#include "core/containers/TDynamicCollection.h"
#include "plugin/presets/IPreset.h"

namespace Morvo::Math
{
class CRandomGenerator;
}

namespace Morvo::Audio::Plugin
{

class CAudioPluginInternalsBase;

// One built-in program of the effect as a preset: values (type 0) or a
// randomisation of the parameters whose program value is not 0 (type 1).
class CAudioPluginLegacyPreset : public virtual IPreset
{
public:
    CAudioPluginLegacyPreset() = default;
    CAudioPluginLegacyPreset(const CAudioPluginLegacyPreset& other)
        : IPreset(), m_plugin(other.m_plugin), m_index(other.m_index)
    {
    }
    CAudioPluginLegacyPreset& operator=(const CAudioPluginLegacyPreset&) = default;

    void Set(CAudioPluginInternalsBase* plugin, int index)
    {
        m_plugin = plugin;
        m_index = index;
    }
    // "" without a plug-in object or for a program that no longer exists.
    const char* GetName() const override;
    // Randomises from a generator seeded with the current second.
    void Apply() override;
    void Apply(Math::CRandomGenerator& random);

private:
    CAudioPluginInternalsBase* m_plugin = nullptr;
    int m_index = 0;
};

// The effect's programs, one preset each, counted once.
class CAudioPluginLegacyPresets : public CoreUtilities::TDynamicCollection<CAudioPluginLegacyPreset, IPreset,
                                                                           Containers::IVector<IPreset>>
{
public:
    explicit CAudioPluginLegacyPresets(CAudioPluginInternalsBase* plugin);
};

} // namespace Morvo::Audio::Plugin
