#pragma once

#include "core/containers/TDynamicCollection.h"
#include "core/serialization/ISerializable.h"
#include "core/strings/CCharString.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CMTEventProvider.h"
#include "dsp/descriptions/CParamInfo.h"
#include "plugin/midi/CMIDIController.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

// The global settings of one static configuration. The skin file and each
// MIDI collection have their own recursive lock; the CC events fire with
// that lock held. Rate and channel are lock-free. The skin is written
// relative to the data folder when it lies inside it.
class CAudioPluginDefaultSettings : public virtual Serialization::ISerializable,
                                    public virtual IAudioPluginDefaultSettings
{
public:
    static constexpr int kVersion = 4;
    static constexpr double kDefaultRefreshRate = 50.0;

    // `paths` is borrowed; `dataFolder` is the base of relative skin paths
    // (null: the library's data folder).
    explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath* paths, const char* dataFolder = nullptr);
    CAudioPluginDefaultSettings(const CAudioPluginDefaultSettings&) = delete;
    CAudioPluginDefaultSettings& operator=(const CAudioPluginDefaultSettings&) = delete;

    virtual void SetDefaultOutputRefreshRate(double rate);
    // The global skin before the settings file names one: `name` in the
    // factory skins folder (null or "": the factory default skin). A skin
    // chosen or loaded since stays.
    void SetInitialSkinFile(const char* name);
    // Copies the descriptions and gives both collections the default mapping;
    // fires nothing.
    void SetParamInfos(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
                       const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs);

    void Load() override;
    void Save() override;
    void SetSkinFile(const char* path) override;
    void SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) override;
    void SetOutputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) override;
    void SetOutputRefreshRate(double rate) override;
    void SetProgramChangeChannel(int channel) override;
    void GetSkinFile(char** out) const override;
    void GetInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const override;
    void GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const override;
    double GetOutputRefreshRate() const override { return m_refreshRate.load(kRelaxed); }
    int GetProgramChangeChannel() const override { return m_programChangeChannel.load(kRelaxed); }
    void GetDefaultSkinFile(char** out) const override;
    void ResetInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const override;
    void ResetOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const override;
    double GetDefaultOutputRefreshRate() const override { return m_defaultRefreshRate.load(kRelaxed); }
    Core::IEventProvider* GetInputCCSettingsChangedEvent() const override { return &m_inputChanged; }
    Core::IEventProvider* GetOutputCCSettingsChangedEvent() const override { return &m_outputChanged; }
    Core::IEventProvider* GetOutputRefreshRateChangedEvent() const override { return &m_refreshRateChanged; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    static constexpr auto kRelaxed = std::memory_order_relaxed;
    using ParamInfos = CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                                         DataModel::Objects::IConstParamInfo>;

    COutputMIDICCSettings m_inputSettings;
    COutputMIDICCSettings m_outputSettings;
    Core::CCharString m_skinFile;
    Core::CCharString m_initialSkinFile;
    const IAudioPluginDataPath* m_paths;
    std::atomic<int> m_programChangeChannel{-1};
    mutable System::CMTEventProvider m_inputChanged;
    mutable System::CMTEventProvider m_outputChanged;
    mutable System::CMTEventProvider m_refreshRateChanged;
    ParamInfos m_inputInfos;
    ParamInfos m_outputInfos;
    mutable System::CCriticalSection m_inputLock;
    mutable System::CCriticalSection m_outputLock;
    mutable System::CCriticalSection m_skinLock;
    Core::CCharString m_dataFolder;
    std::atomic<double> m_refreshRate{kDefaultRefreshRate};
    std::atomic<double> m_defaultRefreshRate{kDefaultRefreshRate};
};

} // namespace Morvo::Audio::Plugin
