/*
 * Checks the property value that holds a hosted plug-in together with its audio settings and
 * channel map, and sets up the plug-in's processor when these change. A fake processor records
 * every initialisation, so the tests change the value and then read the last record or count them.
 * A connected metadata object may supply an adapter that rewrites the settings on their way to the
 * processor. Copies of a value share the plug-in and the adapter but have settings and a map of
 * their own.
 */
#include "HostedPluginFakes.h"

#include "core/runtime/CDynamicObject.h"
#include "core/runtime/INamedObjectsFactory.h"
#include "plugin/object/ConnectPropertyValue.h"
#include "pluginhost/common/CAudioPluginPropertyValue.h"
#include "pluginhost/common/CParamsMappingTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using Morvo::Audio::DSP::CIOConfiguration;
using Morvo::Audio::DSP::CProcessorIOMap;
using Morvo::Audio::Plugin::AudioInitSettings;
using Morvo::Audio::Plugin::ConnectPropertyValue;
using Morvo::Audio::Plugin::IAudioPlugin;
using Morvo::Audio::PluginHost::CAudioPluginPropertyValue;
using Morvo::Audio::PluginHost::CParamsMappingTable;
using Morvo::DataModel::Objects::IDynamicPropertyValue;
using Morvo::Runtime::IDynamicObject;
using PluginHostTests::CFakePlugin;
using PluginHostTests::CFakeProcessor;

namespace
{

// The common value with a format that only loads a given plug-in.
class CTestPluginValue : public CAudioPluginPropertyValue
{
public:
    const char* GetTypeId() const override { return "{TEST-HOSTED-VALUE}"; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }
    // Copies through the base class, so the plug-in is shared, not duplicated. The plain
    // preferences pointer is copied too.
    IDynamicPropertyValue* Clone() const override { return new CTestPluginValue(*this); }
    Morvo::Core::CCharString GetPluginName() const override { return "Fake"; }
    void ConnectPreferences(IDynamicObject* given) override { preferences = given; }
    void DisconnectPreferences() override { preferences = nullptr; }

    // Hands the plug-in to a counted owner, which deletes it when the last value sharing it is
    // gone. Then it initialises the processor with a reset of its properties, so every loaded
    // value starts with one recorded initialisation.
    void Load(CFakePlugin* plugin)
    {
        AdoptPlugin(
            new Morvo::Core::MTRefCountItem<IAudioPlugin*, Morvo::Core::OwnedPtr<IAudioPlugin>>(plugin));
        ReinitializeProcessor(true);
    }

    // Borrowed: whoever connects it must keep it alive until it is disconnected.
    IDynamicObject* preferences = nullptr;
};

// An adapter that asks for one input and a block size of 512.
class CMonoConfig : public Morvo::Audio::Plugin::IAudioInitConfig
{
public:
    AudioInitSettings Configure(const Morvo::Audio::DSP::IProcessInfo&,
                                const AudioInitSettings& settings) const override
    {
        // Starts from a copy, so all fields but the two below reach the processor as given.
        AudioInitSettings adapted = settings;
        adapted.inputsCount = 1;
        adapted.maxBlockSize = 512;
        return adapted;
    }
};

// Metadata whose "AudioInitConfig" is a CMonoConfig, offered the way model
// objects are: a new view, owned by the caller.
class CFakeMetadata : public virtual Morvo::Runtime::INamedObjectsFactory, public virtual IDynamicObject
{
public:
    IDynamicObject* CreateObject(const char* name, const char* typeId) override
    {
        // Name and type must both match. A null answer stands for metadata without an adapter.
        if (!withConfig || std::strcmp(name, "AudioInitConfig") != 0 ||
            std::strcmp(typeId, Morvo::Audio::Plugin::IAudioInitConfig::TypeId) != 0)
            return nullptr;
        // The view points at the member config and does not hold a copy, so this metadata must
        // outlive whatever uses the view. The type id it is filed under tells the reader which
        // type to cast the pointer back to.
        auto* view = new Morvo::Runtime::CDynamicObject();
        view->AddInterface(typeId, new Morvo::Runtime::CDynamicObject::Holder(
                                       reinterpret_cast<IDynamicObject*>(&config), false));
        return view;
    }
    const IDynamicObject* GetInterface(const char* typeId) const override
    {
        // The cast selects the other overload. Without it this function would call itself for
        // ever.
        return const_cast<CFakeMetadata*>(this)->GetInterface(typeId);
    }
    IDynamicObject* GetInterface(const char* typeId) override
    {
        // The inner cast comes first because each base has its own address inside the object. The
        // caller turns the result straight back into an INamedObjectsFactory, so it must be the
        // address of that base.
        return std::strcmp(typeId, Morvo::Runtime::TTypeTexts<Morvo::Runtime::INamedObjectsFactory>::Id) == 0
                   ? reinterpret_cast<IDynamicObject*>(static_cast<INamedObjectsFactory*>(this))
                   : nullptr;
    }

    // Read at each CreateObject() call, so a test can withdraw the adapter between two
    // connections.
    bool withConfig = true;
    CMonoConfig config;
};

AudioInitSettings Settings(int inputs, int outputs)
{
    AudioInitSettings settings;
    settings.sampleRate = 48000.0;
    settings.maxBlockSize = 256;
    settings.inputsCount = inputs;
    settings.outputsCount = outputs;
    return settings;
}

// A value running a fresh stereo fake plug-in.
struct LoadedValue
{
    // The reference is taken before the fake passes to the plug-in. It is valid only while a value
    // still holds that plug-in.
    explicit LoadedValue(CFakeProcessor* fake = new CFakeProcessor(2, 2)) : processor(*fake)
    {
        value.Load(new CFakePlugin(fake, &deletions));
    }
    // Declared before the value, so it still exists when the value's destructor deletes the
    // plug-in, which reports to this counter.
    int deletions = 0;
    CFakeProcessor& processor;
    CTestPluginValue value;
};

} // namespace

TEST(CAudioPluginPropertyValueTest, NewSettingsInitialiseTheProcessorOnce)
{
    LoadedValue f;
    // This first entry comes from Load(), the only one that resets the properties.
    ASSERT_EQ(f.processor.inits.size(), 1u);
    EXPECT_TRUE(f.processor.inits[0].settings.resetProperties);
    f.value.SetAudioInitSettings(Settings(2, 2));
    // Equal to the settings just given, so it adds no entry: the total is two, not three.
    f.value.SetAudioInitSettings(Settings(2, 2));
    ASSERT_EQ(f.processor.inits.size(), 2u);
    const CFakeProcessor::Init& init = f.processor.inits[1];
    EXPECT_EQ(init.sampleRate, 48000.0);
    EXPECT_FALSE(init.settings.resetProperties);
    EXPECT_EQ(init.settings.maxBlockSize, 256);
    EXPECT_EQ(init.settings.variationsCapacity, 2);
    EXPECT_EQ(init.settings.inputsCount, 2);
    EXPECT_EQ(init.settings.outputsCount, 2);

    // An equal map changes nothing either.
    f.value.SetIOMap(CProcessorIOMap());
    EXPECT_EQ(f.processor.inits.size(), 2u);
}

TEST(CAudioPluginPropertyValueTest, TheMapOverridesTheCountsWithinTheDefaultConfiguration)
{
    // Mono and stereo listed, stereo by default.
    const CIOConfiguration listed[] = {CIOConfiguration(1, 1), CIOConfiguration(2, 2)};
    struct Case
    {
        int mapInputs;
        int mapOutputs;
        int inputs;
        int outputs;
        int index;
    };
    // Map counts on the left, what the processor should receive on the right. A map asking for 4
    // inputs gets min(4, 2) = 2 and stays with configuration 1, while 1 and 1 match the mono entry
    // at index 0.
    const Case cases[] = {
        {-1, -1, -1, -1, 1}, // not set: unspecified counts pass as they are
        {4, -1, 2, -1, 1},   // capped by the default configuration
        {1, 1, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        LoadedValue f(new CFakeProcessor(CIOConfiguration(2, 2), 2, listed, 1));
        CProcessorIOMap map;
        map.SetInputsCount(c.mapInputs);
        map.SetOutputsCount(c.mapOutputs);
        f.value.SetAudioInitSettings(Settings(-1, -1));
        f.value.SetIOMap(map);
        // The last entry is the set-up in force after both calls, whichever of them caused it.
        const auto& settings = f.processor.inits.back().settings;
        EXPECT_EQ(settings.inputsCount, c.inputs) << c.mapInputs;
        EXPECT_EQ(settings.outputsCount, c.outputs) << c.mapInputs;
        EXPECT_EQ(settings.ioConfigurationIndex, c.index) << c.mapInputs;
    }
}

TEST(CAudioPluginPropertyValueTest, InterfacesAnswerAfterWhatTheValueHolds)
{
    CTestPluginValue value;
    // For these ids the value answers with itself, even when it holds no plug-in.
    for (const char* own :
         {CAudioPluginPropertyValue::ClassId, CAudioPluginPropertyValue::InterfaceId,
          Morvo::Audio::Plugin::IAudioInit::TypeId, Morvo::Audio::Plugin::IPreferencesConnect::TypeId,
          Morvo::Audio::Plugin::IMetadataConnect::TypeId})
        EXPECT_EQ(value.GetInterface(own), static_cast<IDynamicObject*>(&value)) << own;
    // An empty value has neither plug-in nor map to offer. Null and foreign ids get the same null
    // answer.
    EXPECT_EQ(value.GetInterface(IAudioPlugin::TypeId), nullptr);
    EXPECT_EQ(value.GetInterface(CProcessorIOMap::TypeId), nullptr);
    EXPECT_EQ(value.GetInterface(nullptr), nullptr);
    EXPECT_EQ(value.GetInterface(CParamsMappingTable::ClassId), nullptr);

    LoadedValue f;
    CProcessorIOMap map;
    map.SetOutputsCount(1);
    f.value.SetIOMap(map);
    // Goes through the const overload. Comparing addresses shows that the answer is the held
    // plug-in or map itself and not a copy.
    const auto& constValue = static_cast<const CTestPluginValue&>(f.value);
    EXPECT_EQ(reinterpret_cast<const IAudioPlugin*>(constValue.GetInterface(IAudioPlugin::TypeId)),
              f.value.GetPlugin()->GetValue());
    EXPECT_EQ(reinterpret_cast<const CProcessorIOMap*>(constValue.GetInterface(CProcessorIOMap::TypeId)),
              &f.value.GetIOMap());
}

TEST(CAudioPluginPropertyValueTest, CopiesShareThePluginAndCompareSettingsAndMaps)
{
    int deletions = 0;
    // On the heap, so it can be deleted while its copy lives on.
    auto* value = new CTestPluginValue();
    value->Load(new CFakePlugin(new CFakeProcessor(2, 2), &deletions));
    value->SetAudioInitSettings(Settings(2, 2));
    std::unique_ptr<IDynamicPropertyValue> copy(value->Clone());

    // The plug-in takes no part in equality.
    CTestPluginValue other;
    other.SetAudioInitSettings(Settings(2, 2));
    // The other value has no plug-in at all, yet equal settings and maps are enough.
    EXPECT_TRUE(copy->Equals(other));
    CProcessorIOMap map;
    map.SetInputsCount(1);
    other.SetIOMap(map);
    EXPECT_FALSE(copy->Equals(other));
    EXPECT_FALSE(copy->Equals(CParamsMappingTable()));

    auto* shared = dynamic_cast<CTestPluginValue&>(*copy).GetPlugin();
    ASSERT_EQ(shared, value->GetPlugin());
    // One reference for each value. Deleting the original leaves one, and the plug-in goes only
    // with the copy. After that the shared pointer must not be used, so the last check reads the
    // counter alone.
    EXPECT_EQ(shared->GetRefCount(), 2);
    delete value;
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(shared->GetRefCount(), 1);
    copy.reset();
    EXPECT_EQ(deletions, 1);
}

TEST(CAudioPluginPropertyValueTest, TheMetadataAdapterShapesTheSetUpUntilDisconnected)
{
    // Declared before the value, so that the adapter inside it is destroyed last.
    CFakeMetadata metadata;
    LoadedValue f;
    f.value.ConnectMetadata(&metadata);
    f.value.SetAudioInitSettings(Settings(2, 2));
    // The adapter turned 2 inputs into 1 and 256 samples into 512.
    EXPECT_EQ(f.processor.inits.back().settings.inputsCount, 1);
    EXPECT_EQ(f.processor.inits.back().settings.maxBlockSize, 512);

    // Copies share the adapter.
    const std::unique_ptr<IDynamicPropertyValue> copy(f.value.Clone());
    f.value.DisconnectMetadata();
    // One output instead of two makes the settings new. Equal ones would be skipped, and the last
    // entry would still show the adapter.
    f.value.SetAudioInitSettings(Settings(2, 1));
    EXPECT_EQ(f.processor.inits.back().settings.inputsCount, 2);
    // The copy runs the same plug-in, so its set-up lands in the same record. It kept the adapter
    // when the original let go of it, hence 512.
    dynamic_cast<CTestPluginValue&>(*copy).SetAudioInitSettings(Settings(2, 1));
    EXPECT_EQ(f.processor.inits.back().settings.maxBlockSize, 512);

    metadata.withConfig = false;
    // Connecting to metadata without an adapter is allowed, and the settings then pass unchanged.
    f.value.ConnectMetadata(&metadata);
    f.value.SetAudioInitSettings(Settings(2, 2));
    EXPECT_EQ(f.processor.inits.back().settings.maxBlockSize, 256);
}

TEST(CAudioPluginPropertyValueTest, ConnectingHandsOverWhatIsGivenToWhatTheValueOffers)
{
    CFakeMetadata metadata;
    Morvo::Runtime::CDynamicObject preferences;
    const AudioInitSettings settings = Settings(2, 2);
    LoadedValue f;
    ConnectPropertyValue(&f.value, &metadata, &preferences, &settings);
    EXPECT_EQ(f.value.preferences, &preferences);
    // The value keeps the settings as given, with 256 samples. Only the processor sees the adapted
    // 512, which also shows that the metadata was in place when the settings took effect.
    EXPECT_TRUE(f.value.GetAudioInitSettings() == settings);
    EXPECT_EQ(f.processor.inits.back().settings.maxBlockSize, 512);

    CTestPluginValue bare;
    // Whatever is null is left out, so the value keeps its defaults.
    ConnectPropertyValue(&bare, nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.preferences, nullptr);
    EXPECT_TRUE(bare.GetAudioInitSettings() == AudioInitSettings());

    // A mapping table offers none of it.
    CParamsMappingTable table(1);
    ConnectPropertyValue(&table, &metadata, &preferences, &settings);
    EXPECT_EQ(table.GetCount(), 1);
    // A missing value is accepted as well, and the call does nothing.
    ConnectPropertyValue(nullptr, &metadata, &preferences, &settings);
}
