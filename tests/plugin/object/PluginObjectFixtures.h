#pragma once

#include "TestHome.h"

#include "core/events/CEventProvider.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CCustomPropertyInfo.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/properties/IConstFilterProperties.h"
#include "plugin/capture/CMTCaptureParam.h"
#include "plugin/object/CAudioPluginInternalsBase.h"
#include "plugin/object/IPluginGUI.h"
#include "plugin/settings/CAudioPluginFilePaths.h"
#include "plugin/settings/TAudioPluginConfig.h"

#include <functional>
#include <memory>
#include <string>

namespace PluginTests
{

// A custom value that follows the plug-in's rate and audio set-up and keeps
// the metadata it is connected to.
class CRateValue : public virtual Morvo::DataModel::Objects::IDynamicPropertyValue,
                   public virtual Morvo::Audio::Plugin::ISampleRate,
                   public virtual Morvo::Audio::Plugin::IAudioInit,
                   public virtual Morvo::Audio::Plugin::IMetadataConnect,
                   public virtual Morvo::Audio::Plugin::IPreferencesConnect
{
public:
    // Shares the lookup of the other overload. Casting const away is harmless because that lookup
    // changes nothing.
    const Morvo::Runtime::IDynamicObject* GetInterface(const char* typeId) const override
    {
        return const_cast<CRateValue*>(this)->GetInterface(typeId);
    }
    Morvo::Runtime::IDynamicObject* GetInterface(const char* typeId) override
    {
        // A std::string must not be built from a null pointer, so a null id becomes an empty
        // string.
        const std::string id = typeId ? typeId : "";
        return id == ISampleRate::TypeId || id == IAudioInit::TypeId || id == IMetadataConnect::TypeId ||
                       id == IPreferencesConnect::TypeId
                   ? this
                   : nullptr;
    }
    // This id appears as the type attribute of the stored object in a state text.
    const char* GetTypeId() const override { return "{TEST-RATE-VALUE}"; }
    // Writes nothing and still reports success, so rate and counter never reach a stored state and
    // a read leaves them as they are.
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }
    // The copy takes everything along, including the inits counter and the borrowed metadata and
    // preferences pointers. The caller owns it.
    IDynamicPropertyValue* Clone() const override { return new CRateValue(*this); }
    // A value of another class fails the cast and is unequal. Metadata and preferences are left
    // out, so two values connected to different objects can still be equal.
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        const auto* value = dynamic_cast<const CRateValue*>(&other);
        return value && value->rate == rate && value->settings.maxBlockSize == settings.maxBlockSize &&
               value->inits == inits;
    }
    void SetSampleRate(double sampleRate) override { rate = sampleRate; }
    double GetSampleRate() const override { return rate; }
    void SetAudioInitSettings(const Morvo::Audio::Plugin::AudioInitSettings& given) override
    {
        // Only the latest settings are kept, but each call is counted, so tests can notice a value
        // that is set up twice.
        settings = given;
        ++inits;
    }

    // The pointers given here are borrowed: disconnecting only forgets them and deletes nothing.
    void ConnectMetadata(Morvo::Runtime::IDynamicObject* given) override { metadata = given; }
    void DisconnectMetadata() override { metadata = nullptr; }
    void ConnectPreferences(Morvo::Runtime::IDynamicObject* given) override { preferences = given; }
    void DisconnectPreferences() override { preferences = nullptr; }

    double rate = 0.0;
    Morvo::Audio::Plugin::AudioInitSettings settings;
    int inits = 0;
    Morvo::Runtime::IDynamicObject* metadata = nullptr;
    Morvo::Runtime::IDynamicObject* preferences = nullptr;
};

using HostInputs = Morvo::CoreUtilities::TDynamicCollection<
    Morvo::DataModel::Objects::CMTCaptureParam, Morvo::DataModel::ICaptureParam,
    Morvo::Containers::IVector<Morvo::DataModel::ICaptureParam>,
    Morvo::Core::TNCDynamicVector<Morvo::DataModel::Objects::CMTCaptureParam>>;

// A small effect of one stereo channel pair; with `objects` it has one
// input string, curve and surface. Counts its deletions and updates.
class CFakeEffect : public Morvo::Audio::DSP::CBaseCoreDSPFilter
{
public:
    // An internal state of one number, "value".
    struct CInternalState : Morvo::Serialization::ISerializable
    {
        bool SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteInt("value", value);
        }
        bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream) override
        {
            return stream.ReadInt("value", value);
        }
        int value = 0;
    };

    // "Level" runs from 0 to 1 with default 0.5, "Mode" from 0 to 3 with default 1. In the plug-in
    // object they follow the bypass, so tests find them at indices 1 and 2. State tests compare
    // against these defaults and against "hello", so changing them here breaks those tests.
    explicit CFakeEffect(bool objects, int* deletions = nullptr) : m_deletions(deletions), m_processInfo(2, 2)
    {
        m_paramsInfo.SetCount(2);
        m_paramsInfo.GetItem(0).Copy(Morvo::DataModel::Objects::CParamInfo(2, 0.0, 1.0, 0.5, "Level"));
        m_paramsInfo.GetItem(1).Copy(Morvo::DataModel::Objects::CParamInfo(1, 0.0, 3.0, 1.0, "Mode"));
        // Without objects the effect ends up with its two parameters only.
        if (!objects)
            return;
        m_stringsInfo.SetCount(1);
        m_stringsInfo.GetItem(0).Copy(Morvo::DataModel::Objects::CStringInfo("Text", "", "hello"));
        m_curvesInfo.SetCount(1);
        m_curvesInfo.GetItem(0).Copy(Morvo::DataModel::Objects::CCurveInfo("Curve", ""));
        m_surfacesInfo.SetCount(1);
        m_surfacesInfo.GetItem(0).Copy(Morvo::DataModel::Objects::CSurfaceInfo("Surface", ""));
        m_customPropertiesInfo.SetCount(1);
        Morvo::DataModel::Objects::CCustomPropertyInfo custom("Host");
        // The default has rate 0 and a counter of 0, so anything else seen in a test was told to
        // the value later.
        custom.SetDefaultValue(CRateValue());
        m_customPropertiesInfo.GetItem(0).Copy(custom);
    }
    // The counter belongs to the test and must outlive the effect, since it is written during
    // destruction. Null means nobody is counting.
    ~CFakeEffect() override
    {
        if (m_deletions)
            ++*m_deletions;
    }

    // A clone is a plain effect: no objects, no deletion counter and no internal state, whatever
    // the original had.
    IFilter* Clone() const override { return new CFakeEffect(false); }
    const Morvo::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    const Morvo::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    void UpdateProperties(const Morvo::Audio::DSP::IConstFilterProperties& properties) override
    {
        ++updates;
        const auto& flags = properties.GetDirtyFlags(Morvo::Audio::DSP::kParamsKind);
        // Starts again on each call, so lastDirty describes the latest update only, while updates
        // adds up. Two dirty flags out of three give 2, even if the call before gave 3.
        lastDirty = 0;
        for (int i = 0; i < flags.GetCount(); ++i)
            lastDirty += flags.Get(i).IsDirty() ? 1 : 0;
        CBaseCoreDSPFilter::UpdateProperties(properties);
    }

    // The flag is looked up at each call, so a test can switch the internal state on or off at any
    // time. The returned object is a member and lives as long as the effect.
    Morvo::Serialization::ISerializable* RequiresProcessingLock() override
    {
        return withInternalState ? &internal : nullptr;
    }

    int updates = 0;
    int lastDirty = 0;
    bool withInternalState = false;
    CInternalState internal;

private:
    int* m_deletions;
    Morvo::Audio::DSP::CProcessInfo m_processInfo;
    Morvo::Audio::DSP::CFilterProductInfo m_product{"Maker", "Fake"};
};

// An editor that only keeps what it is given and fires its state event on
// request.
class CFakeEditor : public Morvo::Audio::Plugin::IPluginGUI
{
public:
    void SetPlugin(Morvo::Audio::Plugin::IPluginGUIConnections* c) override { connections = c; }
    // Opening succeeds for any parent except null; no window is created.
    bool Open(NativeWindow parent) override { return parent != nullptr; }
    void Close() override {}
    void Show(bool) override {}
    void SetPosition(const Morvo::Core::C2DRectangle&) override {}
    void Redraw() override {}
    Morvo::Core::C2DSize GetSize() const override { return {}; }
    const char* GetText() const override { return ""; }
    NativeWindow GetWindowHandle() const override { return nullptr; }
    Morvo::Core::IEventProvider* GetSizeChangedEvent() override { return &sizeChanged; }
    Morvo::Core::IEventProvider* GetStateChangedEvent() override { return &stateChanged; }
    double GetOpacity() const override { return 1.0; }
    // Shares the provider of the size event, so firing sizeChanged also reaches whoever listens
    // for skin changes.
    Morvo::Core::IEventProvider* GetSkinEvent() override { return &sizeChanged; }
    void DisableSkin() override {}
    void EnableSkin() override {}
    // The two counters are separate so that a test can check that each begun load was also ended.
    void BeginStateLoad() override { ++loads; }
    void EndStateLoad() override { ++loaded; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("zoom", zoom);
    }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream) override
    {
        // Set before reading, so a stream without a zoom leaves 100 and not the value from before.
        // The result of ReadInt is ignored for the same reason: a missing entry is no failure.
        zoom = 100;
        stream.ReadInt("zoom", zoom);
        return true;
    }

    int loads = 0;
    int loaded = 0;
    int zoom = 100;

    Morvo::Audio::Plugin::IPluginGUIConnections* connections = nullptr;
    Morvo::Core::CEventProvider sizeChanged;
    Morvo::Core::CEventProvider stateChanged;
};

// The manager returns an array that the caller must free; the unique_ptr does so once the string
// has copied it.
inline std::string PresetName(const Morvo::Audio::Plugin::IPresetsManager& presets)
{
    const std::unique_ptr<char[]> text(presets.GetCurrentPresetName());
    return text.get();
}

inline std::string PresetPath(const Morvo::Audio::Plugin::IPresetsManager& presets)
{
    const std::unique_ptr<char[]> text(presets.GetCurrentPresetFilePath());
    return text.get();
}

// Per-process settings of the library layout in a folder of their own.
struct CTestConfig
{
    explicit CTestConfig(const char* name)
        : root(NewTestFolder(name)), config((root + "/lib/Vandrel.so").c_str(), (root + "/config").c_str(),
                                            (root + "/Documents").c_str())
    {
    }
    // Must stay declared before config: members are built in this order, and the paths given to
    // config are put together from root.
    std::string root;
    Morvo::Audio::Plugin::TAudioPluginConfig<Morvo::Audio::Plugin::CAudioPluginDllFilePaths> config;
};

// A plug-in object over `effect` with one host parameter per input.
struct CPluginFixture
{
    // `prepare` runs on the settings before the plug-in object is built.
    CPluginFixture(Morvo::Audio::DSP::IFilter* effect, const char* name,
                   Morvo::Audio::Plugin::IPluginGUI* editor = nullptr,
                   Morvo::Audio::Plugin::CAudioPluginOptions options = {},
                   const std::function<void(CTestConfig&)>& prepare = {})
        : settings(name), prepared(Prepare(settings, prepare)),
          plugin(Descriptor(effect, editor, options), &settings.config)
    {
        // The count comes from the plug-in object and not from the effect, so it includes the
        // bypass: three parameters for CFakeEffect.
        const auto& infos = plugin.GetInputParamsInfo();
        inputs.SetCount(infos.GetCount());
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            // The description goes in first, so the value is set on a parameter that already has
            // its range.
            inputs.GetItem(i).GetParamInfo().Copy(infos.Get(i));
            inputs.GetItem(i).SetValue(infos.Get(i).GetDefault());
        }
        // Comes last, so the plug-in receives the host parameters only when all of them have their
        // description and default.
        plugin.SetHostParams(&inputs, &outputs, nullptr, nullptr);
    }

    // Passes the pointers on as they are and takes no ownership itself.
    static Morvo::Audio::Plugin::CAudioPluginDescriptor
    Descriptor(Morvo::Audio::DSP::IFilter* effect, Morvo::Audio::Plugin::IPluginGUI* editor,
               Morvo::Audio::Plugin::CAudioPluginOptions options)
    {
        Morvo::Audio::Plugin::CAudioPluginDescriptor descriptor;
        descriptor.effect = effect;
        descriptor.editor = editor;
        descriptor.options = options;
        return descriptor;
    }

    static bool Prepare(CTestConfig& settings, const std::function<void(CTestConfig&)>& prepare)
    {
        // Calling an empty std::function throws, and empty is the default argument.
        if (prepare)
            prepare(settings);
        return true;
    }

    // The order of these members is part of how the fixture works. They are built from top to
    // bottom, so settings exist before the plug-in; they are destroyed in reverse, so the plug-in
    // goes first, while the settings, inputs and outputs whose addresses it was given are still
    // there.
    CTestConfig settings;
    // Its value carries no information, it is true in any case. The member exists so that its
    // initializer runs Prepare after settings is built and before plugin is.
    bool prepared;
    HostInputs inputs;
    Morvo::DataModel::Objects::CMTCaptureParams outputs;
    // Exposes the preset naming that the presets manager does.
    struct CPlugin : Morvo::Audio::Plugin::CAudioPluginInternalsBase
    {
        using CAudioPluginInternalsBase::CAudioPluginInternalsBase;
        using CAudioPluginInternalsBase::SetCurrentPreset;
    };
    CPlugin plugin;
};

} // namespace PluginTests
