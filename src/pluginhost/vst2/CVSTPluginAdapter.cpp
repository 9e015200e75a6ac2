/*
 * Opens a VST 2 effect, describes it to the framework and stores or restores its state. The
 * constructor plants the adapter's address in the effect, opens it and lets Construct gather
 * processor, texts, editor and programs; Detach closes it again, from the destructor or after a
 * failed Construct. State takes one of two forms, chosen by the plug-in's program-chunk flag: one
 * opaque block, or one number per parameter.
 */
#include "pluginhost/vst2/CVSTPluginAdapter.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "pluginhost/vst2/VSTHostCallback.h"
#include "pluginhost/vst2/abi/VSTCalls.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace Morvo::Audio::VSTHost
{

namespace
{

// Index 12 gives "p12"; the ten digits of the largest int need 12 of the 16 bytes with prefix and
// terminator. CVSTStateData builds the same keys, so both must change together.
void ParamKey(char (&key)[16], int index)
{
    std::snprintf(key, sizeof key, "p%d", index);
}

} // namespace

Plugin::IPluginEditor* CVSTPluginAdapter::GetEditor()
{
    // Headless, a plug-in that needs a native parent gets the generic editor.
    return m_editor && m_editor->CanOpen() ? m_editor.get() : nullptr;
}

int CVSTPluginAdapter::MapVSTPlugCategory(intptr_t category)
{
    switch (category)
    {
    case Abi::kPlugCategUnknown:
        return 13;
    case Abi::kPlugCategEffect:
        return 2;
    case Abi::kPlugCategSynth:
        return 10;
    case Abi::kPlugCategAnalysis:
        return 0;
    case Abi::kPlugCategMastering:
        return 1;
    case Abi::kPlugCategRoomFx:
        return 7;
    case Abi::kPlugCategGenerator:
        return 11;
    default:
        return 14;
    }
}

CVSTPluginAdapter::CVSTPluginAdapter(Abi::AEffect* effect, void* module, const char* displayName)
    : m_effect(effect)
{
    // Stored before effOpen, since a plug-in may call the host back while it opens; IsAlive is
    // still false then.
    m_effect->resvd1 = reinterpret_cast<intptr_t>(this);
    m_effect->resvd2 = 0;
    Abi::Dispatch(m_effect, Abi::effOpen);
    try
    {
        Construct(displayName);
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so the effect is closed here.
        // m_module is still null and the module stays with the caller.
        Detach();
        throw;
    }
    m_module = module;
}

void CVSTPluginAdapter::Construct(const char* displayName)
{
    m_processor = std::make_unique<CVSTAudioProcessor>(m_effect, &VSTHostCallback);
    // The release store pairs with the acquire in IsAlive: a thread that reads true also sees the
    // m_processor set above, which GetAudioProcessor dereferences unchecked.
    m_alive.store(true, std::memory_order_release);

    char text[Abi::kVstTextBufferSize];
    Abi::GetText(m_effect, Abi::effGetEffectName, 0, text);
    m_info.SetName(text[0] ? text : displayName);
    Abi::GetText(m_effect, Abi::effGetVendorString, 0, text);
    m_info.SetCopyright(text);
    m_info.SetManufacturer(text);
    Abi::GetText(m_effect, Abi::effGetProductString, 0, text);
    m_info.SetDescription(text);
    int category = MapVSTPlugCategory(Abi::Dispatch(m_effect, Abi::effGetPlugCategory));
    // The synth flag outranks the category answer: kPlugCategEffect maps to 2, but with the flag
    // set the result is 10.
    if (m_effect->flags & Abi::effFlagsIsSynth)
        category = 10;
    m_info.SetCategory(category);

    if (m_effect->flags & Abi::effFlagsHasEditor)
        m_editor = std::make_unique<CVSTEditorAdapter>(
            m_effect,
            Abi::Dispatch(m_effect, Abi::effCanDo, 0, 0, const_cast<char*>(kOpaqueParentCanDo)) == 1);

    const int programs = std::max(m_effect->numPrograms, 0);
    m_presets.items.reserve(static_cast<size_t>(programs));
    for (int i = 0; i < programs; ++i)
        m_presets.items.emplace_back(m_effect, i);
}

void CVSTPluginAdapter::Detach()
{
    // The order matters: IsAlive turns false first, the editor goes while the effect it was built
    // on is still open, and effClose comes last because the effect must not be called after it.
    m_alive.store(false, std::memory_order_release);
    m_effect->resvd1 = 0;
    m_editor.reset();
    Abi::Dispatch(m_effect, Abi::effClose);
}

CVSTPluginAdapter::~CVSTPluginAdapter()
{
    // effClose runs code inside the module, so the module can be unloaded only afterwards.
    Detach();
    if (m_module)
        dlclose(m_module);
}

bool CVSTPluginAdapter::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("version", kStateVersion);
    // The write stands left of && so that it runs even after an earlier one failed; a single
    // failure still makes the result false.
    ok = stream.WriteBool("bypassed", m_processor->IsBypassed()) && ok;
    ok = stream.WriteInt("uniqueID", m_effect->uniqueID) && ok;
    if (m_effect->flags & Abi::effFlagsProgramChunks)
    {
        void* chunk = nullptr;
        const intptr_t size = Abi::Dispatch(m_effect, Abi::effGetChunk, 0, 0, &chunk);
        // A chunk that cannot be real is not stored.
        if (chunk && size >= 0 && size <= kMaxChunkSize)
            ok = stream.WriteData("chunk", chunk, static_cast<int>(size)) && ok;
        else
            ok = false;
    }
    else
    {
        CVSTHostParamsAdapter& params = m_processor->GetParamsAdapter();
        char key[16];
        for (int i = 0; i < params.GetCount(); ++i)
        {
            ParamKey(key, i);
            ok = stream.WriteDouble(key, params.Get(i).GetValue()) && ok;
        }
    }
    ok =
        stream.WriteInt("programNumber", static_cast<int>(Abi::Dispatch(m_effect, Abi::effGetProgram))) && ok;
    char name[Abi::kVstProgramNameSize] = {};
    Abi::Dispatch(m_effect, Abi::effGetProgramName, 0, 0, name);
    name[sizeof name - 1] = 0;
    ok = stream.WriteString("programName", name) && ok;
    return ok;
}

bool CVSTPluginAdapter::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    int version = 0;
    // An incremental stream without a version keeps the one from the last read; a full stream
    // without it counts as version 1.
    if (stream.ReadInt("version", version))
        m_stateVersion = version;
    else if (!incremental)
        m_stateVersion = 1;
    bool ok = true;
    bool bypassed = false;
    if (stream.ReadBool("bypassed", bypassed))
        m_processor->SetBypass(bypassed);
    else
        ok = false;
    int uniqueID = 0;
    if (stream.ReadInt("uniqueID", uniqueID))
    {
        // A state of another plug-in is refused, even in an incremental read, before chunk,
        // program or parameters are touched; the bypass flag is already applied by then.
        if (uniqueID != m_effect->uniqueID)
            return false;
    }
    else
        ok = false;
    const bool chunks = (m_effect->flags & Abi::effFlagsProgramChunks) != 0;
    if (chunks)
    {
        char* data = nullptr;
        int size = 0;
        if (stream.ReadNewData("chunk", data, size))
        {
            // The stream hands over a new buffer, which is freed here once the plug-in has been
            // given the chunk. Version 1 chunks go in as a single program (index 1), later ones as
            // a whole bank (index 0), the form SerializeTo asks for.
            std::unique_ptr<char[]> owned(data);
            if (data && size > 0)
                Abi::Dispatch(m_effect, Abi::effSetChunk, m_stateVersion < 2 ? 1 : 0, size, data);
        }
        else
            ok = false;
    }
    if (m_stateVersion > 1)
    {
        int program = 0;
        if (stream.ReadInt("programNumber", program))
            Abi::Dispatch(m_effect, Abi::effSetProgram, 0, program);
        char* name = nullptr;
        if (stream.ReadNewString("programName", name))
        {
            std::unique_ptr<char[]> owned(name);
            // The plug-in may copy up to its own name size.
            char buffer[Abi::kVstProgramNameSize] = {};
            std::strncpy(buffer, name ? name : "", sizeof buffer - 1);
            Abi::Dispatch(m_effect, Abi::effSetProgramName, 0, 0, buffer);
        }
    }
    // Parameters follow the program change, because effSetProgram switches to the program's own
    // values and would overwrite them.
    if (!chunks)
    {
        CVSTHostParamsAdapter& params = m_processor->GetParamsAdapter();
        char key[16];
        for (int i = 0; i < params.GetCount(); ++i)
        {
            ParamKey(key, i);
            double value = 0.0;
            if (stream.ReadDouble(key, value))
                params.Get(i).SetValue(value);
            else
                ok = false;
        }
    }
    return ok || incremental;
}

} // namespace Morvo::Audio::VSTHost
