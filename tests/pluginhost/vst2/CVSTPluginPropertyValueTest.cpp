/*
 * Checks the property value that stores a VST 2 plug-in in a document: its path, ID, name, I/O map
 * and the plug-in's own state. The first tests work without a loadable module and show how paths
 * are shortened and how the state of a missing plug-in is carried along. The later ones use the
 * test module, where the value loads the plug-in itself and fx observes the effect from outside. A
 * state goes out through SerializeTo, is altered key by key and comes back through
 * DeSerializeFrom.
 */
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"
#include "TestFxAdapter.h"
#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/INamedObjectsFactory.h"
#include "core/serialization/CMemDataObject.h"
#include "datamodel/objects/CCaptureString.h"
#include "pluginhost/vst2/VSTPluginFolders.h"

#include <cstdlib>
#include <map>
#include <string>

namespace Vst2Tests
{

using Morvo::Audio::VSTHost::CVSTPluginPropertyValue;
using Morvo::Audio::VSTHost::CVSTStateData;
using Morvo::Serialization::CMemDataObject;
using Morvo::Serialization::CMemDataObjectWriter;

namespace
{

// Preferences that offer string objects by name.
class CFakePreferences : public virtual Morvo::Runtime::IDynamicObject,
                         public virtual Morvo::Runtime::INamedObjectsFactory
{
public:
    class CText : public virtual Morvo::Runtime::IDynamicObject
    {
    public:
        explicit CText(const char* value) { text.SetValue(value); }
        const IDynamicObject* GetInterface(const char* typeId) const override
        {
            // Both overloads answer alike; the const one forwards, so the ID check exists once.
            return const_cast<CText*>(this)->GetInterface(typeId);
        }
        IDynamicObject* GetInterface(const char* typeId) override
        {
            if (std::strcmp(typeId, Morvo::Runtime::TTypeTexts<Morvo::DataModel::ICaptureString>::Id) != 0)
                return nullptr;
            // The result is the address of the ICaptureString part, merely typed as
            // IDynamicObject. The inner cast picks the right subobject first, and a caller must
            // cast back to the interface it asked for.
            return reinterpret_cast<IDynamicObject*>(static_cast<Morvo::DataModel::ICaptureString*>(&text));
        }
        Morvo::DataModel::Objects::CCaptureString text;
    };

    const IDynamicObject* GetInterface(const char* typeId) const override
    {
        return const_cast<CFakePreferences*>(this)->GetInterface(typeId);
    }
    IDynamicObject* GetInterface(const char* typeId) override
    {
        if (std::strcmp(typeId, Morvo::Runtime::TTypeTexts<Morvo::Runtime::INamedObjectsFactory>::Id) != 0)
            return nullptr;
        // Same convention as in CText: the pointer is really an INamedObjectsFactory and has to be
        // cast back to that.
        return reinterpret_cast<IDynamicObject*>(static_cast<INamedObjectsFactory*>(this));
    }
    IDynamicObject* CreateObject(const char* name, const char*) override
    {
        // An unknown name gives null, so a test offers one preference by filling one entry of the
        // map. A hit allocates a new object.
        const auto found = values.find(name);
        return found == values.end() ? nullptr : new CText(found->second.c_str());
    }

    std::map<std::string, std::string> values;
};

// An incremental stream holds just what changed, so a key it lacks means unchanged and not
// cleared.
struct CIncrementalStream : CMemDataObject
{
    bool IsIncremental() const override { return true; }
};

// The plug-in folder under a base of the test's own.
class CPluginsBase
{
public:
    explicit CPluginsBase(const char* base)
    {
        // The variable is set before the folders are reset, so the next lookup works from the new
        // base. The destructor keeps the same order, or the test's base would leak into later
        // tests.
        setenv("VANDREL_PLUGINS_BASE", base, 1);
        Morvo::Audio::VSTHost::ResetDefaultPluginsFoldersForTesting();
    }
    ~CPluginsBase()
    {
        unsetenv("VANDREL_PLUGINS_BASE");
        Morvo::Audio::VSTHost::ResetDefaultPluginsFoldersForTesting();
    }
};

std::string Text(const CMemDataObject& data, const char* name)
{
    char* text = nullptr;
    // A missing string reads as a marker, which tells it apart from one stored empty.
    if (!data.ReadNewString(name, text))
        return "<none>";
    std::string result(text);
    // ReadNewString hands over an array that the caller must free.
    delete[] text;
    return result;
}

// A stored state of a missing plug-in 77 with four parameters.
CMemDataObject MissingPluginState()
{
    // The inner state repeats the ID 77 that the outer one has in pluginID and in the key
    // plugin77; the relocation test relies on these agreeing. The outer path is in its stored
    // form, without the .so ending.
    CMemDataObject plugin;
    plugin.WriteInt("version", 2);
    plugin.WriteBool("bypassed", true);
    plugin.WriteInt("uniqueID", 77);
    for (int i = 0; i < 4; ++i)
        plugin.WriteDouble(("p" + std::to_string(i)).c_str(), 0.1 * i);
    plugin.WriteInt("programNumber", 0);
    plugin.WriteString("programName", "Init");
    CMemDataObject state;
    state.WriteString("type", "vst");
    state.WriteString("path", "/nonexistent/Gone");
    state.WriteInt("pluginID", 77);
    state.WriteBool("savedState", true);
    state.WriteObject("plugin77", CMemDataObjectWriter(&plugin));
    state.WriteString("pluginName", "Gone Fx");
    return state;
}

} // namespace

TEST(CVSTPluginPropertyValueTest, IsCreatedByItsClassId)
{
    using Morvo::Audio::PluginHost::IAudioPluginPropertyValue;
    using Morvo::DataModel::Objects::IDynamicPropertyValue;
    const char* id = CVSTPluginPropertyValue::ClassId;
    // The static casts check nothing, so the interface ID passed and the type cast to must name
    // the same interface. The dynamic_cast below then proves which class was created.
    std::unique_ptr<IDynamicPropertyValue> dynamicValue(static_cast<IDynamicPropertyValue*>(
        Morvo::Runtime::CreateObject(id, IDynamicPropertyValue::InterfaceId)));
    ASSERT_NE(dynamicValue, nullptr);
    EXPECT_STREQ(dynamicValue->GetTypeId(), id);
    std::unique_ptr<IAudioPluginPropertyValue> pluginValue(static_cast<IAudioPluginPropertyValue*>(
        Morvo::Runtime::CreateObject(id, IAudioPluginPropertyValue::InterfaceId)));
    EXPECT_NE(dynamic_cast<CVSTPluginPropertyValue*>(pluginValue.get()), nullptr);
    EXPECT_EQ(Morvo::Runtime::CreateObject(id, "{00000000-0000-0000-0000-000000000000}"), nullptr);
}

TEST(CVSTPluginPropertyValueTest, StoredPathForms)
{
    CPluginsBase base("/opt/base");
    CVSTPluginPropertyValue value;
    EXPECT_STREQ(value.GetPluginsFolder(), "/opt/base/vst/");
    // Below the plug-in folder both the folder and the ending are dropped, which keeps a document
    // valid when the folder moves. Elsewhere the absolute path stays and loses just its ending.
    // FromStoredPath reverses both forms.
    EXPECT_STREQ(value.ToStoredPath("/opt/base/vst/Tools/Reverb.so"), "Tools/Reverb");
    EXPECT_STREQ(value.ToStoredPath("/opt/base/vst/Reverb.so"), "Reverb");
    EXPECT_STREQ(value.ToStoredPath("/data/Audio/Reverb.so"), "/data/Audio/Reverb");
    EXPECT_STREQ(value.FromStoredPath("Tools/Reverb"), "/opt/base/vst/Tools/Reverb.so");
    EXPECT_STREQ(value.FromStoredPath("/data/Audio/Reverb"), "/data/Audio/Reverb.so");

    struct Case
    {
        const char* name;
        const char* folder;
    };
    for (const Case& c : {Case{"vst_plugins_path", "/srv/vst"}, Case{"vst_plugins_path_x86", "/srv/x86"}})
    {
        SCOPED_TRACE(c.name);
        // Declared before the value connected to it, so it is destroyed after that value.
        CFakePreferences preferences;
        preferences.values[c.name] = c.folder;
        CVSTPluginPropertyValue connected;
        connected.ConnectPreferences(&preferences);
        EXPECT_STREQ(connected.GetPluginsFolder(), c.folder);
        // A folder from the preferences is returned as given, without a closing slash, yet the
        // slash does not end up in the stored path: /srv/vst/Fx/Echo.so becomes Fx/Echo.
        const std::string module = std::string(c.folder) + "/Fx/Echo.so";
        EXPECT_STREQ(connected.ToStoredPath(module.c_str()), "Fx/Echo");
        EXPECT_STREQ(connected.FromStoredPath("Fx/Echo"), module.c_str());
        connected.DisconnectPreferences();
        EXPECT_STREQ(connected.GetPluginsFolder(), "/opt/base/vst/");
    }
}

TEST(CVSTPluginPropertyValueTest, MissingModuleKeepsItsState)
{
    CVSTPluginPropertyValue value;
    // A module that cannot be loaded is no read error. The path gets its ending back, and ID, name
    // and state are kept for the next save.
    EXPECT_TRUE(value.DeSerializeFrom(MissingPluginState()));
    EXPECT_EQ(value.GetPlugin(), nullptr);
    EXPECT_EQ(value.GetPluginID(), 77);
    EXPECT_STREQ(value.GetPath(), "/nonexistent/Gone.so");
    EXPECT_STREQ(value.GetPluginName(), "Gone Fx");

    CMemDataObject written;
    EXPECT_TRUE(value.SerializeTo(written));
    EXPECT_EQ(Text(written, "path"), "/nonexistent/Gone");
    CVSTStateData plugin;
    ASSERT_TRUE(written.ReadObject("plugin77", plugin));
    // The nine entries are version, bypassed and uniqueID, four parameters, and programNumber and
    // programName. None may get lost while the plug-in is missing.
    EXPECT_EQ(plugin.GetData().GetCount(), 9);
    double p3 = 0.0;
    EXPECT_TRUE(plugin.GetData().ReadDouble("p3", p3));
    EXPECT_DOUBLE_EQ(p3, 0.3);

    // A clone keeps the state apart and compares equal.
    std::unique_ptr<Morvo::DataModel::Objects::IDynamicPropertyValue> clone(value.Clone());
    EXPECT_TRUE(clone->Equals(value));
    EXPECT_FALSE(CVSTPluginPropertyValue().Equals(value));
}

TEST(CVSTPluginPropertyValueTest, KeysOfOddIDsAndStates)
{
    CMemDataObject state = MissingPluginState();
    // The key prints the ID as unsigned 32 bits, so -1 becomes 4294967295.
    state.WriteInt("pluginID", -1);
    CVSTPluginPropertyValue value;
    value.DeSerializeFrom(state);
    CMemDataObject written;
    value.SerializeTo(written);
    EXPECT_TRUE(written.HasValue("plugin4294967295"));

    // Stored values of the wrong kind are missing values.
    CMemDataObject wrong;
    wrong.WriteInt("path", 3);
    wrong.WriteString("pluginID", "x");
    wrong.WriteString("savedState", "yes");
    wrong.WriteDouble("ioMap", 1.0);
    CVSTPluginPropertyValue fresh;
    EXPECT_FALSE(fresh.DeSerializeFrom(wrong));
    EXPECT_EQ(fresh.GetPlugin(), nullptr);

    // An incremental stream without a path changes nothing.
    CIncrementalStream incremental;
    incremental.WriteString("pluginName", "Renamed");
    EXPECT_TRUE(value.DeSerializeFrom(incremental));
    EXPECT_EQ(value.GetPluginID(), -1);
    EXPECT_STREQ(value.GetPluginName(), "Renamed");
}

// The value under test loads the module itself, so these tests do without Create; the fixture
// supplies fx and its clean-up.
class CVSTPluginPropertyValueLoadTest : public CTestFxAdapterTest
{
};

TEST_F(CVSTPluginPropertyValueLoadTest, RoundTripIntoAFreshValue)
{
    fx.testfx_set_param_count(3);
    CVSTPluginPropertyValue value;
    ASSERT_TRUE(value.LoadPlugin(VST2_TESTFX_MODULE, 0));
    // This is 1413904434 in decimal, the number in the state's key below.
    EXPECT_EQ(value.GetPluginID(), 0x54467832);
    EXPECT_STREQ(value.GetPluginName(), "TestFx");
    fx.testfx_set_param_value(1, 0.625f);
    CMemDataObject state;
    ASSERT_TRUE(value.SerializeTo(state));
    EXPECT_TRUE(state.HasValue("plugin1413904434"));

    // The parameter is cleared after saving, so the 0.625 seen later can come just from the stored
    // state and not from a leftover in the module.
    fx.testfx_set_param_value(1, 0.0f);
    CVSTPluginPropertyValue fresh;
    ASSERT_TRUE(fresh.DeSerializeFrom(state));
    ASSERT_NE(fresh.GetPlugin(), nullptr);
    EXPECT_FLOAT_EQ(fx.testfx_get_param_value(1), 0.625f);
    EXPECT_TRUE(fresh.Equals(value));

    // A state under the legacy key.
    CVSTStateData plugin;
    state.ReadObject("plugin1413904434", plugin);
    plugin.GetData().WriteDouble("p1", 0.25);
    // The state must leave its ID key before it is stored under the plain one, so that the read
    // has to fall back to the legacy key. The changed 0.25 shows which copy was used.
    state.RemoveValue("plugin1413904434");
    state.WriteObject("plugin", plugin);
    EXPECT_TRUE(fresh.DeSerializeFrom(state));
    EXPECT_FLOAT_EQ(fx.testfx_get_param_value(1), 0.25f);
}

TEST_F(CVSTPluginPropertyValueLoadTest, RelocateAcceptsOnlyTheSamePlugin)
{
    CVSTPluginPropertyValue value;
    value.DeSerializeFrom(MissingPluginState());
    // The module still reports its own ID and not 77, so it is refused and the value stays without
    // a plug-in. Once the ID is set to 77 the same file is accepted.
    EXPECT_FALSE(value.RelocatePlugin(VST2_TESTFX_MODULE));
    EXPECT_EQ(value.GetPlugin(), nullptr);
    fx.testfx_set_unique_id(77);
    fx.testfx_set_param_count(4);
    ASSERT_TRUE(value.RelocatePlugin(VST2_TESTFX_MODULE));
    // The saved state went to the plug-in.
    EXPECT_FLOAT_EQ(fx.testfx_get_param_value(2), 0.2f);
    // The kept state is dropped once the plug-in has taken it over; from then on the plug-in holds
    // the current values.
    EXPECT_EQ(value.GetSavedState(), nullptr);
    EXPECT_TRUE(value.GetPlugin()->GetValue()->GetProcessor()->IsBypassed());
}

TEST_F(CVSTPluginPropertyValueLoadTest, IOMapChangeReinitialisesOnlyWithARate)
{
    CVSTPluginPropertyValue value;
    ASSERT_TRUE(value.LoadPlugin(VST2_TESTFX_MODULE, 0));
    CMemDataObject state;
    value.SerializeTo(state);
    for (double rate : {0.0, 44100.0})
    {
        SCOPED_TRACE(rate);
        Morvo::Audio::Plugin::AudioInitSettings settings;
        settings.sampleRate = rate;
        value.SetAudioInitSettings(settings);
        Morvo::Audio::DSP::CProcessorIOMap map(value.GetIOMap());
        // Switching between one and two outputs makes the map differ from the current one in both
        // rounds; an equal map would not count as a change.
        map.SetOutputsCount(map.GetOutputsCount() == 1 ? 2 : 1);
        state.WriteObject("ioMap", map);
        // Cleared after the settings were passed on, so that just the calls made by the read are
        // counted.
        fx.testfx_log_clear();
        EXPECT_TRUE(value.DeSerializeFrom(state));
        // Without a sample rate the new map is merely stored. At 44100 the plug-in gets its
        // speaker arrangement once, and the empty entry log shows that it was not loaded anew.
        EXPECT_EQ(fx.Calls(kTestFxDispatcher, Abi::effSetSpeakerArrangement).size(), rate > 0 ? 1u : 0u);
        EXPECT_TRUE(fx.Calls(kTestFxEntry).empty());
    }
}

} // namespace Vst2Tests
