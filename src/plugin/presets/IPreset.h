#pragma once

namespace Morvo::Audio::Plugin
{

// One preset of the presets manager: a name, and Apply, which makes it the
// current preset and loads it.
class IPreset
{
public:
    // Owned by the preset.
    virtual const char* GetName() const = 0;
    virtual void Apply() = 0;
    virtual ~IPreset() = default;
};

} // namespace Morvo::Audio::Plugin
