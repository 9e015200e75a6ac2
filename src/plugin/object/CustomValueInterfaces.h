#pragma once

namespace Morvo::Runtime
{
class IDynamicObject;
}

namespace Morvo::Audio::DSP
{
class IProcessInfo;
}

namespace Morvo::Audio::Plugin
{

// Interfaces that custom values may offer (through GetInterface with the
// type id); the plug-in object and the state reader use them.

// The plug-in's audio set-up as handed to custom values that process audio
// themselves (hosted plug-ins). A channel count of -1 leaves it unspecified,
// a bus count of 0 allows any.
struct AudioInitSettings
{
    double sampleRate = 0.0;
    int maxBlockSize = 0;
    int inputsCount = -1;
    int outputsCount = -1;
    int inputBusesCount = 0;
    int outputBusesCount = 0;

    bool operator==(const AudioInitSettings&) const = default;
};

// A custom value told the plug-in's audio set-up.
class IAudioInit
{
public:
    static constexpr const char* TypeId = "{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}";
    virtual void SetAudioInitSettings(const AudioInitSettings& settings) = 0;
    virtual ~IAudioInit() = default;
};

// A custom value that follows the plug-in's sample rate.
class ISampleRate
{
public:
    static constexpr const char* TypeId = "{574C8AD2-6323-4f69-8F26-2E156B5F914C}";
    virtual void SetSampleRate(double sampleRate) = 0;
    virtual double GetSampleRate() const = 0;
    virtual ~ISampleRate() = default;
};

// A custom value that reads the plug-in model's metadata.
class IMetadataConnect
{
public:
    static constexpr const char* TypeId = "{0C7CC0AC-17AF-464C-B487-4463DAC47516}";
    virtual void ConnectMetadata(Runtime::IDynamicObject* metadata) = 0;
    virtual void DisconnectMetadata() = 0;
    virtual ~IMetadataConnect() = default;
};

// A custom value that reads the plug-in's preferences.
class IPreferencesConnect
{
public:
    static constexpr const char* TypeId = "{E00CA5A9-58FA-4e78-B724-556D1F9F9E2D}";
    virtual void ConnectPreferences(Runtime::IDynamicObject* preferences) = 0;
    virtual void DisconnectPreferences() = 0;
    virtual ~IPreferencesConnect() = default;
};

// A model object (found in the metadata under "AudioInitConfig") that
// adapts the set-up handed to a hosted plug-in to that plug-in's processing
// layout. Model objects offer it as a pointer to itself under the type id.
class IAudioInitConfig
{
public:
    static constexpr const char* TypeId = "{A0BE585B-1E48-4115-926B-735420DD2024}";
    virtual AudioInitSettings Configure(const DSP::IProcessInfo& processInfo,
                                        const AudioInitSettings& settings) const = 0;
    virtual ~IAudioInitConfig() = default;
};

} // namespace Morvo::Audio::Plugin
