/*
 * Drives CVST3PluginPropertyValue through loading, saving and restoring, and checks what survives
 * when the module or the class cannot be found. States are either written by hand with StoredState
 * and PluginState or taken from SerializeTo, then handed to DeSerializeFrom. The fixture's
 * Factory() sets the bytes the test module reports as its state, and Counters() shows which bytes
 * reached its component and controller. Paths under /nonexistent give a value without a plug-in,
 * which must then carry the saved state itself.
 */
#include "pluginhost/vst3/CVST3PluginPropertyValue.h"

#include "VST3HostingTest.h"
#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/CMemDataObject.h"
#include "pluginhost/vst2/VSTPluginFolders.h"

#include <cstdlib>
#include <string>

namespace Morvo::Audio::VST3Host::Testing
{

namespace
{

using Serialization::CMemDataObject;
using Serialization::CMemDataObjectWriter;

// One id in three forms: binary, 32 digits, and the state key made of "plugin" plus those digits.
// They must be changed together.
const FUID kSampleClass(ABI::MakeTUID(0x11223344, 0x55667788, 0x99AACCDD, 0xEEFF0011));
constexpr const char* kSampleText = "112233445566778899AACCDDEEFF0011";
constexpr const char* kSampleKey = "plugin112233445566778899AACCDDEEFF0011";

std::string Text(const CMemDataObject& data, const char* name)
{
    char* text = nullptr;
    if (!data.ReadNewString(name, text))
        return "<none>";
    std::string result(text ? text : "");
    // ReadNewString hands over a new array, which is freed here once its text has been copied.
    delete[] text;
    return result;
}

// Reads the nested object through CVST3StateData and returns its data by value, since the local
// holder ends with the call. A failed read is recorded but does not stop the test.
CMemDataObject PluginObject(const CMemDataObject& state, const char* key)
{
    CVST3StateData plugin;
    EXPECT_TRUE(state.ReadObject(key, plugin));
    return plugin.GetData();
}

// The stored form of the test module: its folder lies outside the default
// one, so the absolute folder is kept.
std::string StoredTestModule()
{
    std::string path = VANDREL_VST3_TEST_MODULE;
    // Cuts five characters without looking at them, so the module path has to end in ".vst3".
    return path.substr(0, path.size() - std::string(".vst3").size());
}

// A state of a plug-in whose module is given by `storedPath`.
CMemDataObject StoredState(const std::string& storedPath, const char* idText, const CMemDataObject* plugin)
{
    CMemDataObject state;
    state.WriteString("type", "vst3");
    state.WriteString("path", storedPath.c_str());
    state.WriteString("pluginID", idText);
    // The flag and the nested object depend on the same pointer, so a hand-built state cannot
    // claim saved data it lacks.
    state.WriteBool("savedState", plugin != nullptr);
    if (plugin != nullptr)
    {
        // The key follows the id text as given, even a malformed one.
        Core::CCharString key("plugin");
        key.Append(idText);
        state.WriteObject(key, CMemDataObjectWriter(plugin));
    }
    state.WriteString("pluginName", "Stored Name");
    return state;
}

// A null controllerChunk leaves the entry out instead of storing an empty one. Chunk sizes come
// from strlen, so "abc" is stored as 3 bytes without its terminator.
CMemDataObject PluginState(const char* chunk, const char* controllerChunk)
{
    CMemDataObject plugin;
    plugin.WriteInt("version", 1);
    plugin.WriteBool("bypassed", true);
    plugin.WriteData("chunk", chunk, static_cast<int>(std::strlen(chunk)));
    if (controllerChunk != nullptr)
        plugin.WriteData("controllerChunk", controllerChunk, static_cast<int>(std::strlen(controllerChunk)));
    return plugin;
}

} // namespace

using CVST3PluginPropertyValueTest = VST3HostingTest;

TEST(CVST3PluginPropertyValueRegistrationTest, IsCreatedUnderItsTwoInterfaces)
{
    // static_cast makes no check at run time, so the type named here has to match the interface id
    // passed to CreateObject.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> asValue(
        static_cast<DataModel::Objects::IDynamicPropertyValue*>(Runtime::CreateObject(
            CVST3PluginPropertyValue::ClassId, DataModel::Objects::IDynamicPropertyValue::InterfaceId)));
    ASSERT_NE(asValue, nullptr);
    EXPECT_STREQ(asValue->GetTypeId(), CVST3PluginPropertyValue::ClassId);
    std::unique_ptr<PluginHost::IAudioPluginPropertyValue> asPlugin(
        static_cast<PluginHost::IAudioPluginPropertyValue*>(Runtime::CreateObject(
            CVST3PluginPropertyValue::ClassId, PluginHost::IAudioPluginPropertyValue::InterfaceId)));
    ASSERT_NE(asPlugin, nullptr);
    EXPECT_NE(dynamic_cast<CVST3PluginPropertyValue*>(asPlugin.get()), nullptr);
}

TEST_F(CVST3PluginPropertyValueTest, TheClassIdIsWrittenAsThirtyTwoDigitsAndReadBack)
{
    CVST3PluginPropertyValue value;
    // The load fails, yet the value keeps the path and class it was asked for, and the rest of the
    // test depends on that.
    EXPECT_FALSE(value.LoadPlugin("/nonexistent/Gone.vst3", kSampleClass));
    CMemDataObject state;

    EXPECT_TRUE(value.SerializeTo(state));

    EXPECT_EQ(Text(state, "type"), "vst3");
    EXPECT_EQ(Text(state, "path"), "/nonexistent/Gone");
    EXPECT_EQ(Text(state, "pluginID"), kSampleText);
    // The nested object is written even though no plug-in was ever loaded.
    EXPECT_TRUE(state.HasValue(kSampleKey));
    CVST3PluginPropertyValue copy;
    copy.DeSerializeFrom(state);
    EXPECT_EQ(copy.GetClassId(), kSampleClass);
    EXPECT_STREQ(copy.GetPath(), "/nonexistent/Gone.vst3");
}

// The texts have 31 digits, 33 digits, the right length with a G in it, and no characters at all.
TEST_F(CVST3PluginPropertyValueTest, AnIdTextOfTheWrongFormAsksForTheZeroClass)
{
    const char* texts[] = {"112233445566778899AACCDDEEFF001", "112233445566778899AACCDDEEFF00112",
                           "112233445566778899AACCDDEEFF00G1", ""};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        CVST3PluginPropertyValue value;
        // Starts from a loaded plug-in with a nonzero class, so the checks below prove that both
        // were replaced and were not just empty from the start.
        ASSERT_TRUE(value.LoadPlugin(VANDREL_VST3_TEST_MODULE, ComponentId()));

        // The id still counts as read.
        EXPECT_TRUE(value.DeSerializeFrom(StoredState(StoredTestModule(), text, nullptr)));

        EXPECT_TRUE(value.GetClassId().IsZero());
        EXPECT_EQ(value.GetPlugin(), nullptr);
        EXPECT_STREQ(value.GetPath(), VANDREL_VST3_TEST_MODULE);
    }
}

TEST_F(CVST3PluginPropertyValueTest, AMissingPluginsStateIsWrittenAgain)
{
    CVST3PluginPropertyValue value;
    const CMemDataObject plugin = PluginState("abc", "def");

    // True means that the state was read, not that the plug-in was found.
    EXPECT_TRUE(value.DeSerializeFrom(StoredState("/nonexistent/Gone", kSampleText, &plugin)));

    EXPECT_EQ(value.GetPlugin(), nullptr);
    CMemDataObject written;
    value.SerializeTo(written);
    const CMemDataObject again = PluginObject(written, kSampleKey);
    int version = 0;
    bool bypassed = false;
    EXPECT_TRUE(again.ReadInt("version", version));
    EXPECT_TRUE(again.ReadBool("bypassed", bypassed));
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(bypassed);
    EXPECT_EQ(ReadBytes(again, "chunk"), "abc");
    EXPECT_EQ(ReadBytes(again, "controllerChunk"), "def");
    // With no plug-in to ask, the name has to come from the state that was read.
    EXPECT_EQ(Text(written, "pluginName"), "Stored Name");
}

TEST_F(CVST3PluginPropertyValueTest, AStateWithoutControllerChunkStillReachesTheController)
{
    CVST3PluginPropertyValue value;
    const CMemDataObject plugin = PluginState("abc", nullptr);
    Core::CCharString idText;
    // The module's real class id is needed here, or no plug-in would be created to receive the
    // chunk.
    ComponentId().ToString(idText);

    EXPECT_TRUE(value.DeSerializeFrom(StoredState(StoredTestModule(), idText, &plugin)));

    ASSERT_NE(value.GetPlugin(), nullptr);
    EXPECT_EQ(Counters().componentStateSet, "abc");
    // The controller is given the component's bytes even though it has no state of its own, and
    // the empty string below shows that no separate controller state was passed.
    EXPECT_EQ(Counters().componentStateToController, "abc");
    EXPECT_EQ(Counters().controllerStateSet, "");
}

TEST_F(CVST3PluginPropertyValueTest, ALoadedPluginsStateTravelsToANewValue)
{
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(value.LoadPlugin(VANDREL_VST3_TEST_MODULE, ComponentId()));
    EXPECT_STREQ(value.GetPluginName(), "Test Component");
    // Set after loading, so these bytes can reach the saved state only if SerializeTo asks the
    // running component for them.
    Factory().componentState = "saved-bytes";
    CMemDataObject state;
    value.SerializeTo(state);

    CVST3PluginPropertyValue restored;
    EXPECT_TRUE(restored.DeSerializeFrom(state));

    ASSERT_NE(restored.GetPlugin(), nullptr);
    EXPECT_EQ(restored.GetClassId(), ComponentId());
    EXPECT_EQ(Counters().componentStateSet, "saved-bytes");
    // The test sets no controller bytes, so this text is what the module's controller supplied
    // when the first value was saved.
    EXPECT_EQ(Counters().controllerStateSet, "controller-state");
}

TEST_F(CVST3PluginPropertyValueTest, AFailedReloadKeepsTheLatestState)
{
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(value.LoadPlugin(VANDREL_VST3_TEST_MODULE, ComponentId()));
    Factory().componentState = "latest";

    // "latest" was set after the load, so the value has to fetch the component's state during this
    // failing call to keep it.
    EXPECT_FALSE(value.LoadPlugin("/nonexistent/Gone.vst3", ComponentId()));
    EXPECT_FALSE(value.RelocatePlugin("/nonexistent/Other.vst3"));

    ASSERT_NE(value.GetSavedState(), nullptr);
    EXPECT_EQ(ReadBytes(value.GetSavedState()->GetData(), "chunk"), "latest");
    // The failed LoadPlugin replaced the path, but the failed RelocatePlugin did not: Gone.vst3
    // stays and Other.vst3 is dropped.
    EXPECT_STREQ(value.GetPath(), "/nonexistent/Gone.vst3");
    EXPECT_TRUE(value.RelocatePlugin(VANDREL_VST3_TEST_MODULE));
    // Once the plug-in is back and has received the state, the value no longer holds its own copy.
    EXPECT_EQ(value.GetSavedState(), nullptr);
    EXPECT_EQ(Counters().componentStateSet, "latest");
}

TEST_F(CVST3PluginPropertyValueTest, EqualityIsBasePathAndClassNotName)
{
    CVST3PluginPropertyValue first;
    CVST3PluginPropertyValue second;
    // Neither value has a plug-in, so equality is decided from the stored fields alone.
    first.DeSerializeFrom(StoredState("/nonexistent/Gone", kSampleText, nullptr));
    CMemDataObject renamed = StoredState("/nonexistent/Gone", kSampleText, nullptr);
    renamed.WriteString("pluginName", "Another Name");
    second.DeSerializeFrom(renamed);
    EXPECT_TRUE(first.Equals(second));

    CVST3PluginPropertyValue otherClass;
    // Class and path are varied one at a time against the first value, so each is shown to matter
    // alone.
    otherClass.DeSerializeFrom(StoredState("/nonexistent/Gone", "00000000000000000000000000000001", nullptr));
    EXPECT_FALSE(first.Equals(otherClass));
    CVST3PluginPropertyValue otherPath;
    otherPath.DeSerializeFrom(StoredState("/nonexistent/Elsewhere", kSampleText, nullptr));
    EXPECT_FALSE(first.Equals(otherPath));
}

TEST_F(CVST3PluginPropertyValueTest, PathsAreStoredRelativeToTheDefaultFolder)
{
    // The folders must be reset after the variable changes, both here and after unsetenv, for the
    // new base to count. The checks between are EXPECTs, which do not leave the test, so the
    // default is put back even when one fails.
    setenv("VANDREL_PLUGINS_BASE", "/opt/plugins", 1);
    VSTHost::ResetDefaultPluginsFoldersForTesting();

    EXPECT_STREQ(CVST3PluginPropertyValue::ToStoredPath("/opt/plugins/vst3/Vendor/Synth.vst3"),
                 "Vendor/Synth");
    EXPECT_STREQ(CVST3PluginPropertyValue::FromStoredPath("Vendor/Synth"),
                 "/opt/plugins/vst3/Vendor/Synth.vst3");
    // A path outside the default folder keeps its absolute folder and loses just the extension.
    EXPECT_STREQ(CVST3PluginPropertyValue::ToStoredPath("/elsewhere/Fx.vst3"), "/elsewhere/Fx");

    unsetenv("VANDREL_PLUGINS_BASE");
    VSTHost::ResetDefaultPluginsFoldersForTesting();
    EXPECT_STREQ(CVST3PluginPropertyValue::GetPluginsFolder(), "/usr/lib/vst3/");
}

TEST_F(CVST3PluginPropertyValueTest, ACloneSharesThePluginAndCopiesTheSavedState)
{
    CVST3PluginPropertyValue missing;
    const CMemDataObject plugin = PluginState("abc", nullptr);
    missing.DeSerializeFrom(StoredState("/nonexistent/Gone", kSampleText, &plugin));
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(missing.Clone());
    auto* copy = dynamic_cast<CVST3PluginPropertyValue*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetSavedState(), nullptr);
    // Different pointers with equal bytes: the clone has its own saved state, so neither value can
    // change or free the other's.
    EXPECT_NE(copy->GetSavedState(), missing.GetSavedState());
    EXPECT_EQ(ReadBytes(copy->GetSavedState()->GetData(), "chunk"), "abc");
    EXPECT_TRUE(copy->Equals(missing));

    CVST3PluginPropertyValue loaded;
    ASSERT_TRUE(loaded.LoadPlugin(VANDREL_VST3_TEST_MODULE, ComponentId()));
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> loadedClone(loaded.Clone());
    // A loaded plug-in is shared, not created again. Both values end with the test body, before
    // TearDown counts the live module objects.
    EXPECT_EQ(dynamic_cast<CVST3PluginPropertyValue*>(loadedClone.get())->GetPlugin(), loaded.GetPlugin());
}

} // namespace Morvo::Audio::VST3Host::Testing
