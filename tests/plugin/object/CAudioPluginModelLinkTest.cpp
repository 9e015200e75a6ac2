/*
 * Checks how a plug-in object treats its model while it reads a state, and which model objects
 * reach the custom values read from that state. A factory guard makes new plug-in objects use a
 * recording model, which logs its calls in order and is reached through `lastModel`. The guard has
 * to exist before the fixture, because the model is made while the plug-in object is built.
 * ReadState then writes the object's state and reads it back.
 */
#include "object/PluginObjectFixtures.h"

#include "core/events/IEnable.h"
#include "core/runtime/CDynamicObject.h"
#include "core/serialization/CXmlDataObject.h"
#include "plugin/object/IAudioPluginModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvo;
using PluginTests::CFakeEffect;
using PluginTests::CPluginFixture;

namespace
{

// A model that records how the plug-in object enables it around a state
// read and hands out one metadata and one preferences object.
class CRecordingModel : public virtual Audio::Plugin::IAudioPluginModel,
                        public virtual Core::IEnable,
                        public virtual Serialization::ISerializable
{
public:
    // The model is its own state, so reading the state ends up in DeSerializeFrom below, where the
    // call is logged.
    Serialization::ISerializable& GetState() override { return *this; }
    Core::IEventProvider* GetStateChangedEvent() override { return &changed; }
    Core::IEventProvider* GetFlaggedStateChangedEvent() override { return &changed; }
    AppEngine::ISkinModel* GetModel() override { return nullptr; }
    AppEngine::ISkinModel* GetSharedModel() override { return nullptr; }
    AppEngine::ISkinModel* GetGlobalModel() override { return nullptr; }
    void SetConnections(Audio::Plugin::IPluginGUIConnections*) override {}
    Runtime::IDynamicObject* GetMetadata() override { return &metadata; }
    Runtime::IDynamicObject* GetPreferences() override { return &preferences; }

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return changed; }
    void SetEnabled(bool value) override
    {
        enabled = value;
        events.push_back(value ? "enable" : "disable");
    }
    bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
    // Nothing is taken from the stream; the entry only records whether the model was enabled at
    // the moment of the read.
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override
    {
        events.push_back(enabled ? "read enabled" : "read disabled");
        return true;
    }

    bool enabled = true;
    std::vector<std::string> events;
    Runtime::CDynamicObject metadata;
    Runtime::CDynamicObject preferences;
    Core::CEventProvider changed;
};

// Set by the factory function, which is a plain function pointer and has no other way to hand the
// model to a test. It does not own the model.
CRecordingModel* lastModel = nullptr;

Audio::Plugin::IAudioPluginModel* MakeRecordingModel()
{
    lastModel = new CRecordingModel();
    return lastModel;
}

// Plug-in objects built meanwhile get a recording model.
struct RecordingModelFactory
{
    // The old factory is saved before the body replaces it, so the destructor can put it back for
    // later tests.
    RecordingModelFactory() : previous(Audio::Plugin::GetAudioPluginModelFactory())
    {
        Audio::Plugin::SetAudioPluginModelFactory(&MakeRecordingModel);
    }
    ~RecordingModelFactory() { Audio::Plugin::SetAudioPluginModelFactory(previous); }
    Audio::Plugin::AudioPluginModelFactory previous;
};

// The state read is one the same object has just written, so it fits its parameters. A failed
// ASSERT leaves only this helper, not the calling test.
void ReadState(Audio::Plugin::CAudioPluginInternalsBase& plugin)
{
    Serialization::CXmlDataObject xml("Preset", Serialization::kXmlModeAttributes);
    ASSERT_TRUE(plugin.SerializeTo(xml));
    EXPECT_TRUE(plugin.DeSerializeFrom(xml));
}

} // namespace

TEST(CAudioPluginModelLinkTest, TheModelIsDisabledForTheWholeStateRead)
{
    const RecordingModelFactory factory;
    CPluginFixture f(new CFakeEffect(false), "model-link-enable");
    ASSERT_NE(lastModel, nullptr);
    CRecordingModel& model = *lastModel;
    // The presets event fires early in the read, before the inputs.
    std::vector<bool> seen;
    struct CSeen : Core::ICommand
    {
        CSeen(CRecordingModel& m, std::vector<bool>& s) : model(m), seen(s) {}
        void Execute() override { seen.push_back(model.IsEnabled()); }
        CRecordingModel& model;
        std::vector<bool>& seen;
    } listener(model, seen);
    f.plugin.GetEventProvider()->AddListener(listener);
    ReadState(f.plugin);
    // The listener is declared after the fixture and destroyed before it, so it must be removed
    // while both still exist.
    f.plugin.GetEventProvider()->RemoveListener(&listener);
    // A single false means the event fired exactly once, with the model already disabled.
    EXPECT_EQ(seen, std::vector<bool>{false});
    // The log fixes the order: disabled before its own state is read, enabled again only
    // afterwards.
    EXPECT_EQ(model.events, (std::vector<std::string>{"disable", "read disabled", "enable"}));
    EXPECT_TRUE(model.IsEnabled());
}

TEST(CAudioPluginModelLinkTest, CustomValuesReadFromAStateGetTheModelsMetadataAndPreferences)
{
    for (bool withModel : {false, true})
    {
        // The guard is made on both passes, so the previous factory comes back even after the pass
        // that sets a null one.
        RecordingModelFactory factory;
        if (!withModel)
            Audio::Plugin::SetAudioPluginModelFactory(nullptr);
        // Cleared so that a pointer from an earlier fixture cannot pass for this one's model.
        lastModel = nullptr;
        CPluginFixture f(new CFakeEffect(true), "model-link-metadata");
        ReadState(f.plugin);
        // The caller owns what CreateValue returns, hence the unique_ptr.
        const std::unique_ptr<const DataModel::Objects::IDynamicPropertyValue> custom(
            f.plugin.GetConnections().GetInputCustomProperties()->Get(0).CreateValue());
        const auto* value = dynamic_cast<const PluginTests::CRateValue*>(custom.get());
        ASSERT_NE(value, nullptr);
        // Addresses are compared: the value must refer to the model's own object, not to an equal
        // one, and to none when there is no model.
        EXPECT_EQ(value->metadata, withModel ? &lastModel->metadata : nullptr) << withModel;
        EXPECT_EQ(value->preferences, withModel ? &lastModel->preferences : nullptr) << withModel;
    }
}
