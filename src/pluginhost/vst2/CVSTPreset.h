#pragma once

#include "plugin/presets/IPreset.h"
#include "pluginhost/vst2/abi/VSTInterface.h"

namespace Morvo::Audio::VSTHost
{

// One program of a hosted VST 2 plug-in. The name is asked of the plug-in
// at every GetName, into a buffer of the preset's own.
class CVSTPreset : public virtual Plugin::IPreset
{
public:
    static constexpr int kNameSize = 100;

    CVSTPreset(Abi::AEffect* effect, int index) : m_index(index), m_effect(effect) {}

    const char* GetName() const override;
    // effSetProgram, for an index the plug-in still has.
    void Apply() override;
    int GetIndex() const { return m_index; }

private:
    int32_t m_index;
    Abi::AEffect* m_effect;
    mutable char m_name[kNameSize] = {};
};

} // namespace Morvo::Audio::VSTHost
