/*
 * Keeps a reference to a VST 3 class (path, class id, name) together with either the running
 * plug-in or the state saved for it. Loading, relocating and reading from a stream all end in
 * SetPlugin, which swaps the plug-in and moves state between it and m_savedState. Reading settles
 * the I/O map first, then loads a plug-in if the path or id changed, then applies the stored state
 * to whichever holder is there, and takes the name last. Writing prefers the running plug-in's
 * state to the saved one.
 */
#include "pluginhost/vst3/CVST3PluginPropertyValue.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/system/CFilePath.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "pluginhost/vst2/VSTPluginFolders.h"
#include "pluginhost/vst3/CVST3PluginAdapter.h"
#include "pluginhost/vst3/VST3Modules.h"

#include <cstring>

namespace Morvo::Audio::VST3Host
{

namespace
{

// The class id is part of the key, so a state is found only under the class it was written for,
// apart from the fallback in ReadVST3PluginState.
Core::CCharString PluginKey(const FUID& classId)
{
    Core::CCharString text;
    classId.ToString(text);
    Core::CCharString key("plugin");
    key.Append(text);
    return key;
}

// Reads an object and tells a missing key from a failed read.
class CVST3ReadProbe : public virtual Serialization::IDeSerialize
{
public:
    explicit CVST3ReadProbe(Serialization::IDeSerialize& target) : m_target(target) {}
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        // Being called at all is the sign that the key exists; a failure of the target is kept
        // apart in `result`.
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
bool ReadVST3PluginState(const Serialization::IReadDataStream& stream, const char* key,
                         Serialization::IDeSerialize& target)
{
    CVST3ReadProbe probe(target);
    stream.ReadObject(key, probe);
    // A state that was found but failed to read is not tried again under the legacy key, which
    // serves only when the first key is absent.
    if (probe.found)
        return probe.result;
    stream.ReadObject("plugin", probe);
    return probe.found && probe.result;
}

} // namespace

// The interfaces are virtual bases, so this most derived class must initialise them itself. Each
// copy owns its saved state, so when SetPlugin uses up one, the other keeps its own.
CVST3PluginPropertyValue::CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other)
    : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
      IDynamicPropertyValue(), IAudioInit(), IPreferencesConnect(), IMetadataConnect(),
      IAudioPluginPropertyValue(), CAudioPluginPropertyValue(other), m_path(other.m_path),
      m_name(other.m_name), m_classId(other.m_classId),
      m_savedState(other.m_savedState ? std::make_unique<CVST3StateData>(*other.m_savedState) : nullptr)
{
}

CVST3PluginPropertyValue::~CVST3PluginPropertyValue()
{
    m_savedState.reset();
}

const Runtime::IDynamicObject* CVST3PluginPropertyValue::GetInterface(const char* typeId) const
{
    return const_cast<CVST3PluginPropertyValue*>(this)->GetInterface(typeId);
}

Runtime::IDynamicObject* CVST3PluginPropertyValue::GetInterface(const char* typeId)
{
    if (typeId && std::strcmp(typeId, ClassId) == 0)
        return this;
    return CAudioPluginPropertyValue::GetInterface(typeId);
}

DataModel::Objects::IDynamicPropertyValue* CVST3PluginPropertyValue::Clone() const
{
    return new CVST3PluginPropertyValue(*this);
}

bool CVST3PluginPropertyValue::Equals(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    if (!CAudioPluginPropertyValue::Equals(other))
        return false;
    // A value of another type gives null here and so compares unequal. Name and saved state take
    // no part in this comparison.
    const auto* value = dynamic_cast<const CVST3PluginPropertyValue*>(other.GetInterface(ClassId));
    return value && value->m_classId == m_classId && std::strcmp(value->m_path, m_path) == 0;
}

Core::CCharString CVST3PluginPropertyValue::GetPluginName() const
{
    return GetPluginNameFrom(m_name, m_path);
}

Core::CCharString CVST3PluginPropertyValue::GetPluginsFolder()
{
    System::CFilePath folder(VSTHost::GetDefaultVST3PluginsFolder());
    folder.NormalizeSeparators();
    return Core::CCharString(folder.GetString());
}

// For example, a module Sub\Synth.vst3 inside the plug-ins folder is stored as Sub/Synth.
// FromStoredPath reverses each step.
Core::CCharString CVST3PluginPropertyValue::ToStoredPath(const char* path)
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

Core::CCharString CVST3PluginPropertyValue::FromStoredPath(const char* stored)
{
    // An empty text stays empty; otherwise it would turn into the plug-ins folder with an
    // extension added.
    if (!stored || !*stored)
        return Core::CCharString();
    System::CFilePath file(stored);
    file.NormalizeSeparators();
    file.MakeAbsolute(GetPluginsFolder());
    Core::CCharString path(file.GetString());
    path.Append(".");
    path.Append(VSTHost::GetVST3PluginFileExtension());
    return path;
}

bool CVST3PluginPropertyValue::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    stream.WriteObject("ioMap", GetIOMap());
    stream.WriteString("type", "vst3");
    stream.WriteString("path", ToStoredPath(m_path));
    Core::CCharString idText;
    m_classId.ToString(idText);
    stream.WriteString("pluginID", idText);
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    // Tells the reader whether to look for a state object at all.
    stream.WriteBool("savedState", plugin || m_savedState);
    const Core::CCharString key = PluginKey(m_classId);
    if (plugin)
        stream.WriteObject(key, *plugin);
    else if (m_savedState)
        stream.WriteObject(key, *m_savedState);
    stream.WriteString("pluginName", GetPluginName());
    return true;
}

bool CVST3PluginPropertyValue::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    DSP::CProcessorIOMap map(GetIOMap());
    // A complete stream without a map resets it to the default, while an incremental one keeps the
    // current map.
    if (!stream.ReadObject("ioMap", map) && !incremental)
        map = DSP::CProcessorIOMap();
    bool mapChanged = false;
    if (!(map == GetIOMap()))
    {
        GetIOMapForLoading() = map;
        mapChanged = true;
    }

    // An incremental stream starts from the current id, so a missing key changes nothing; a
    // complete one starts from an empty id.
    FUID classId = incremental ? m_classId : FUID();
    char* storedText = nullptr;
    const bool pathRead = stream.ReadNewString("path", storedText);
    std::unique_ptr<char[]> storedOwner(storedText);
    char* idText = nullptr;
    const bool idRead = stream.ReadNewString("pluginID", idText);
    std::unique_ptr<char[]> idOwner(idText);
    // A text of the wrong form leaves the id as it is.
    if (idRead && idText)
        classId.FromString(idText);
    Core::CCharString path = m_path;
    if (pathRead)
        path = FromStoredPath(storedText);
    // Reading the same path and id again keeps the running plug-in and only applies the state
    // below.
    if ((pathRead || idRead) && (std::strcmp(path, m_path) != 0 || !(classId == m_classId)))
    {
        LoadPlugin(path, classId);
        // LoadPlugin has already initialised a new processor where audio is set up, so the step at
        // the end is not needed for the map.
        mapChanged = false;
    }

    bool stateOk = true;
    bool savedState = false;
    if (!stream.ReadBool("savedState", savedState))
    {
        // An incremental stream may carry a state without the flag, so the state is looked for
        // anyway.
        savedState = incremental;
        stateOk = false;
    }
    if (savedState)
    {
        // Built after LoadPlugin, so that it uses the class id just read.
        const Core::CCharString key = PluginKey(m_classId);
        if (Plugin::IAudioPlugin* plugin = GetLoadedPlugin())
            stateOk = ReadVST3PluginState(stream, key, *plugin) && stateOk;
        else if (m_savedState)
            stateOk = ReadVST3PluginState(stream, key, *m_savedState) && stateOk;
    }

    char* name = nullptr;
    // Read after loading, since LoadPlugin and SetPlugin change m_name; the stored name wins, and
    // still names a plug-in whose module is missing.
    if (stream.ReadNewString("pluginName", name))
    {
        m_name = name ? name : "";
        delete[] name;
    }
    else if (!incremental)
        m_name = "";

    if (mapChanged && GetAudioInitSettings().sampleRate > 0)
        ReinitializeProcessor(false);
    return incremental || (pathRead && idRead && stateOk);
}

bool CVST3PluginPropertyValue::LoadPlugin(const char* path, const FUID& classId)
{
    CVST3PluginAdapter* adapter = CreateVST3PluginAdapter(path, classId);
    // Compared now, because SetPlugin overwrites m_classId.
    const bool otherClass = !(classId == m_classId);
    // The saved state belongs to another plug-in.
    if (adapter && otherClass)
        m_savedState.reset();
    if (otherClass)
        m_name = "";
    SetPlugin(adapter, path, classId);
    return GetPlugin() != nullptr;
}

bool CVST3PluginPropertyValue::RelocatePlugin(const char* path)
{
    // The new adapter is made before anything is changed, so a failure leaves the present plug-in,
    // path and state alone.
    CVST3PluginAdapter* adapter = CreateVST3PluginAdapter(path, m_classId);
    if (!adapter)
        return false;
    SetPlugin(adapter, path, m_classId);
    return true;
}

void CVST3PluginPropertyValue::SetPlugin(CVST3PluginAdapter* adapter, const char* path, const FUID& classId)
{
    if (!adapter)
    {
        if (!m_savedState)
            m_savedState = std::make_unique<CVST3StateData>();
        Plugin::IAudioPlugin* old = GetLoadedPlugin();
        // Captures the running plug-in's state before AdoptPlugin drops it below, but only for the
        // same class, as another class could not use it.
        if (old && classId == m_classId)
            old->SerializeTo(m_savedState->GetData());
    }
    m_path = path ? path : "";
    m_classId = classId;
    AdoptPlugin(nullptr);
    if (!adapter)
        return;
    m_name = adapter->GetInfo().GetName();
    // From here the counted item owns the adapter; the plain pointer is used below only while
    // m_plugin's holder keeps it.
    AdoptPlugin(
        new Core::MTRefCountItem<Plugin::IAudioPlugin*, Core::OwnedPtr<Plugin::IAudioPlugin>>(adapter));
    // Without a sample rate audio has not been set up yet, so there is nothing to initialise the
    // processor with.
    if (GetAudioInitSettings().sampleRate > 0)
        ReinitializeProcessor(true);
    // The state goes in after the processor is initialised. It is then dropped, as the plug-in now
    // holds it and writing asks the plug-in first.
    if (m_savedState)
    {
        adapter->DeSerializeFrom(m_savedState->GetData());
        m_savedState.reset();
    }
}

} // namespace Morvo::Audio::VST3Host
