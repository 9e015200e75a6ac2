/*
 * Keeps a hosted VST 2 plug-in as a storable property value that outlasts a missing module.
 * Loading and relocating go through SetPlugin, where path, ID and plug-in change together;
 * DeSerializeFrom gets there through LoadPlugin when the stored path or ID differs. While a
 * plug-in is loaded, its state is written from it directly; without one, m_savedState holds the
 * state until an adapter can take it over. Stored paths are resolved against the plug-ins folder,
 * which comes from a connected preference or a default.
 */
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"

#include "core/runtime/INamedObjectsFactory.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/system/CFilePath.h"
#include "core/threads/CAutoLock.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "pluginhost/vst2/CVSTPluginAdapter.h"
#include "pluginhost/vst2/VSTModules.h"
#include "pluginhost/vst2/VSTPluginFolders.h"

#include <cstdio>
#include <cstring>

namespace Morvo::Audio::VSTHost
{

namespace
{

constexpr const char* kPreferenceName = "vst_plugins_path";

// Owns the object the preferences made and hands out its string.
class CPreferenceOwner
{
public:
    CPreferenceOwner(Runtime::IDynamicObject* owner, DataModel::ICaptureString* text)
        : m_owner(owner), m_text(text)
    {
    }
    CPreferenceOwner(const CPreferenceOwner&) = delete;
    CPreferenceOwner& operator=(const CPreferenceOwner&) = delete;
    ~CPreferenceOwner() { delete m_owner; }

    DataModel::ICaptureString* Get() const { return m_text; }

private:
    Runtime::IDynamicObject* m_owner;
    // An interface of the same object as m_owner, so it is valid only as long as that lives and is
    // not deleted itself.
    DataModel::ICaptureString* m_text;
};

using PreferenceHolder = Core::MTRefCountItem<DataModel::ICaptureString&, CPreferenceOwner>;

// Written unsigned, so a negative ID has no minus sign: -1 gives "plugin4294967295", which takes
// 17 of the 32 bytes with its terminator.
void PluginKey(char (&key)[32], int32_t pluginID)
{
    std::snprintf(key, sizeof key, "plugin%u", static_cast<uint32_t>(pluginID));
}

// Reads an object and tells a missing key from a failed read.
class CReadProbe : public virtual Serialization::IDeSerialize
{
public:
    explicit CReadProbe(Serialization::IDeSerialize& target) : m_target(target) {}
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        found = true;
        result = m_target.DeSerializeFrom(stream);
        return result;
    }

    bool found = false;
    bool result = false;

private:
    Serialization::IDeSerialize& m_target;
};

// False when neither the key nor the legacy key holds the state.
bool ReadPluginState(const Serialization::IReadDataStream& stream, const char* key,
                     Serialization::IDeSerialize& target)
{
    CReadProbe probe(target);
    stream.ReadObject(key, probe);
    // A failed read under the plug-in's own key is final; the legacy key is tried only when the
    // first one was absent.
    if (probe.found)
        return probe.result;
    stream.ReadObject("plugin", probe);
    return probe.found && probe.result;
}

Runtime::IDynamicObject* FindPreference(Runtime::INamedObjectsFactory& factory, const char* name)
{
    return factory.CreateObject(name, Runtime::TTypeTexts<DataModel::ICaptureString>::Id);
}

} // namespace

// Only CAudioPluginPropertyValue is a direct base; the interfaces before it are virtual bases,
// which the most derived class initialises itself. m_lock is left out, so the copy gets a lock of
// its own.
CVSTPluginPropertyValue::CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other)
    : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
      IDynamicPropertyValue(), IAudioInit(), IPreferencesConnect(), IMetadataConnect(),
      IAudioPluginPropertyValue(), CAudioPluginPropertyValue(other), m_path(other.m_path),
      m_name(other.m_name), m_pluginID(other.m_pluginID), m_preference(other.m_preference),
      m_savedState(other.m_savedState ? std::make_unique<CVSTStateData>(*other.m_savedState) : nullptr)
{
}

CVSTPluginPropertyValue::~CVSTPluginPropertyValue()
{
    m_preference.Reset();
    m_savedState.reset();
}

const Runtime::IDynamicObject* CVSTPluginPropertyValue::GetInterface(const char* typeId) const
{
    return const_cast<CVSTPluginPropertyValue*>(this)->GetInterface(typeId);
}

Runtime::IDynamicObject* CVSTPluginPropertyValue::GetInterface(const char* typeId)
{
    if (typeId && std::strcmp(typeId, ClassId) == 0)
        return this;
    return CAudioPluginPropertyValue::GetInterface(typeId);
}

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyValue::Clone() const
{
    return new CVSTPluginPropertyValue(*this);
}

bool CVSTPluginPropertyValue::Equals(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    if (!CAudioPluginPropertyValue::Equals(other))
        return false;
    // Null when `other` is not of this class. Name and saved state are not compared here.
    const auto* value = dynamic_cast<const CVSTPluginPropertyValue*>(other.GetInterface(ClassId));
    return value && value->m_pluginID == m_pluginID && std::strcmp(value->m_path, m_path) == 0;
}

Core::CCharString CVSTPluginPropertyValue::GetPluginName() const
{
    return GetPluginNameFrom(m_name, m_path);
}

Core::CCharString CVSTPluginPropertyValue::GetPluginsFolder() const
{
    Core::CCharString text;
    {
        // ConnectPreferences and DisconnectPreferences change m_preference under the same lock. A
        // connected preference with a null text gives an empty folder, not the default one.
        Core::CAutoLock lock(&m_lock);
        if (m_preference)
        {
            const char* value = m_preference.Get()->GetValue().GetValue();
            text = value ? value : "";
        }
        else
            text = GetDefaultVSTPluginsFolder();
    }
    System::CFilePath folder(text);
    folder.NormalizeSeparators();
    return Core::CCharString(folder.GetString());
}

void CVSTPluginPropertyValue::ConnectPreferences(Runtime::IDynamicObject* preferences)
{
    Core::CAutoLock lock(&m_lock);
    // The first preference found stays until DisconnectPreferences; until then later calls change
    // nothing.
    if (m_preference || !preferences)
        return;
    // reinterpret_cast does not adjust the pointer, so GetInterface must return the address of the
    // requested interface itself.
    auto* factory = reinterpret_cast<Runtime::INamedObjectsFactory*>(
        preferences->GetInterface(Runtime::TTypeTexts<Runtime::INamedObjectsFactory>::Id));
    if (!factory)
        return;
    Runtime::IDynamicObject* object = FindPreference(*factory, kPreferenceName);
    if (!object)
    {
        Core::CCharString x86(kPreferenceName);
        x86.Append("_x86");
        object = FindPreference(*factory, x86);
    }
    if (!object)
        return;
    auto* text = reinterpret_cast<DataModel::ICaptureString*>(
        object->GetInterface(Runtime::TTypeTexts<DataModel::ICaptureString>::Id));
    if (!text)
    {
        // No holder has taken the object over yet, so it is freed here.
        delete object;
        return;
    }
    m_preference = Core::RefCountItemPtr<DataModel::ICaptureString&>(new PreferenceHolder(object, text));
}

void CVSTPluginPropertyValue::DisconnectPreferences()
{
    Core::CAutoLock lock(&m_lock);
    m_preference.Reset();
}

// With the plug-ins folder /opt/vst, /opt/vst/synths/Foo.so becomes synths/Foo.so, is split into
// synths and Foo, and is joined again as synths/Foo. FromStoredPath puts folder and extension
// back.
Core::CCharString CVSTPluginPropertyValue::ToStoredPath(const char* path) const
{
    System::CFilePath file(path);
    file.MakeRelative(GetPluginsFolder());
    Core::CCharString name(file.GetNameWithoutExtension(), true);
    System::CFilePath stored;
    stored.Attach(file.GetFolder());
    stored.AppendComponent(name);
    stored.ToForwardSlashes();
    return Core::CCharString(stored.GetString());
}

Core::CCharString CVSTPluginPropertyValue::FromStoredPath(const char* stored) const
{
    // An empty stored path stays empty; the steps below would otherwise turn it into a path with
    // nothing but folder and extension.
    if (!stored || !*stored)
        return Core::CCharString();
    System::CFilePath file(stored);
    file.NormalizeSeparators();
    file.MakeAbsolute(GetPluginsFolder());
    Core::CCharString path(file.GetString());
    // The extension is appended, not replaced, so a dot in the name survives: Foo1.5 keeps its .5
    // and gains the extension behind it.
    path.Append(".");
    path.Append(GetVSTPluginFileExtension());
    return path;
}

bool CVSTPluginPropertyValue::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    stream.WriteObject("ioMap", GetIOMap());
    stream.WriteString("type", "vst");
    stream.WriteString("path", ToStoredPath(m_path));
    stream.WriteInt("pluginID", m_pluginID);
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    // Tells DeSerializeFrom whether a state object follows under the plug-in's key.
    stream.WriteBool("savedState", plugin || m_savedState);
    char key[32];
    PluginKey(key, m_pluginID);
    if (plugin)
        stream.WriteObject(key, *plugin);
    else if (m_savedState)
        stream.WriteObject(key, *m_savedState);
    stream.WriteString("pluginName", GetPluginName());
    return true;
}

bool CVSTPluginPropertyValue::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    DSP::CProcessorIOMap map(GetIOMap());
    if (!stream.ReadObject("ioMap", map) && !incremental)
        map = DSP::CProcessorIOMap();
    bool mapChanged = false;
    if (!(map == GetIOMap()))
    {
        GetIOMapForLoading() = map;
        mapChanged = true;
    }

    // An incremental stream without an ID keeps the current one; in a full stream a path without
    // an ID counts as ID 0.
    int32_t pluginID = incremental ? m_pluginID : 0;
    char* storedText = nullptr;
    const bool pathRead = stream.ReadNewString("path", storedText);
    std::unique_ptr<char[]> storedOwner(storedText);
    int idValue = 0;
    const bool idRead = stream.ReadInt("pluginID", idValue);
    if (idRead)
        pluginID = idValue;
    Core::CCharString path = m_path;
    if (pathRead)
        path = FromStoredPath(storedText);
    // An unchanged path and ID keep the current plug-in, and the stream then just updates its
    // state.
    if ((pathRead || idRead) && (std::strcmp(path, m_path) != 0 || pluginID != m_pluginID))
    {
        LoadPlugin(path, pluginID);
        // SetPlugin initialises the processor of a newly loaded plug-in after the map was stored
        // above, so no second pass is needed.
        mapChanged = false;
    }

    bool stateOk = true;
    bool savedState = false;
    if (!stream.ReadBool("savedState", savedState))
    {
        // Without the flag an incremental read still looks for a state, while a full read skips it
        // and returns false through stateOk.
        savedState = incremental;
        stateOk = false;
    }
    if (savedState)
    {
        char key[32];
        // Uses m_pluginID, not the ID read above, because SetPlugin replaces it with the one the
        // loaded plug-in reports.
        PluginKey(key, m_pluginID);
        // After a failed load SetPlugin has left an m_savedState, so the state lands there and can
        // be written out again.
        if (Plugin::IAudioPlugin* plugin = GetLoadedPlugin())
            stateOk = ReadPluginState(stream, key, *plugin) && stateOk;
        else if (m_savedState)
            stateOk = ReadPluginState(stream, key, *m_savedState) && stateOk;
    }

    char* name = nullptr;
    if (stream.ReadNewString("pluginName", name))
    {
        // Comes after the load, since SetPlugin takes the name from the adapter; a stored name
        // thus wins over it.
        m_name = name ? name : "";
        delete[] name;
    }
    else if (!incremental)
        m_name = "";

    if (mapChanged && GetAudioInitSettings().sampleRate > 0)
        ReinitializeProcessor(false);
    return incremental || (pathRead && stateOk);
}

bool CVSTPluginPropertyValue::LoadPlugin(const char* path, int32_t pluginID)
{
    CVSTPluginAdapter* adapter = CreateVSTPluginAdapter(path, pluginID);
    int32_t resultID = pluginID;
    if (adapter)
    {
        resultID = adapter->GetUniqueID();
        // The reported ID decides, not the requested one: if 100 is held and a request for 0
        // yields a plug-in reporting 100, the state is kept and SetPlugin restores it. Under
        // another ID it would belong to a different plug-in.
        if (resultID != m_pluginID)
            m_savedState.reset();
    }
    if (resultID != m_pluginID)
        m_name = "";
    SetPlugin(adapter, path, resultID);
    return GetPlugin() != nullptr;
}

bool CVSTPluginPropertyValue::RelocatePlugin(const char* path)
{
    // The new adapter is opened and its ID checked before any member changes, so both failures
    // leave the current plug-in in place.
    CVSTPluginAdapter* adapter = CreateVSTPluginAdapter(path, m_pluginID);
    if (!adapter)
        return false;
    if (adapter->GetUniqueID() != m_pluginID)
    {
        delete adapter;
        return false;
    }
    SetPlugin(adapter, path, m_pluginID);
    return true;
}

void CVSTPluginPropertyValue::SetPlugin(CVSTPluginAdapter* adapter, const char* path, int32_t pluginID)
{
    if (!adapter)
    {
        if (!m_savedState)
            m_savedState = std::make_unique<CVSTStateData>();
        // Runs before AdoptPlugin lets the old plug-in go and before m_pluginID is overwritten.
        // The state is taken only if the ID stays the same, as it would otherwise be filed under a
        // different plug-in.
        Plugin::IAudioPlugin* old = GetLoadedPlugin();
        if (old && pluginID == m_pluginID)
            old->SerializeTo(m_savedState->GetData());
    }
    m_path = path ? path : "";
    m_pluginID = pluginID;
    AdoptPlugin(nullptr);
    if (!adapter)
        return;
    m_pluginID = adapter->GetUniqueID();
    m_name = adapter->GetInfo().GetName();
    // The holder owns the adapter from here on; `adapter` is just a view of it in the lines below.
    AdoptPlugin(
        new Core::MTRefCountItem<Plugin::IAudioPlugin*, Core::OwnedPtr<Plugin::IAudioPlugin>>(adapter));
    if (GetAudioInitSettings().sampleRate > 0)
        ReinitializeProcessor(true);
    // Restored after any processor initialisation above. The copy is then dropped, because the
    // plug-in now holds the state and SerializeTo writes it from there.
    if (m_savedState)
    {
        adapter->DeSerializeFrom(m_savedState->GetData());
        m_savedState.reset();
    }
}

} // namespace Morvo::Audio::VSTHost
