/*
 * Saves the editor's skin choice, changed flag and skin widget state, and restores them. Writing
 * and reading hold the same lock. A read on the widget's own thread, or without a widget, is
 * applied at once. On another thread the settings are read immediately, while the widget's part is
 * copied into a temporary state and posted, to be applied later by ApplyTempState. Skin paths are
 * stored with tokens in place of the system's skin folders and expanded again on reading.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "editor/CGuardedCommand.h"

#include "core/events/TCommand.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/system/CFilePath.h"
#include "core/threads/CAutoLock.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"
#include "skin/model/CModelState.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

namespace
{

constexpr int kStateVersion = 1;

using CTempStateCommand =
    Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginSkinGUI, CAudioPluginSkinGUI::CTempState*>>;

// Reads the skin widget's record into a temporary state instead of into the
// live widget: the stream does not outlive the call that reads it.
class CStateDeSerializer : public Serialization::IDeSerialize
{
public:
    explicit CStateDeSerializer(CAudioPluginSkinGUI::CTempState& state) : m_state(state) {}
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        // Each field is copied only if the stream has it, so a field missing there is missing in
        // the record too, and the widget later sees the same gaps as in a direct read.
        int version = 0;
        if (stream.ReadInt("version", version))
            m_state.skin.WriteInt("version", version);
        AppEngine::CModelState skinState;
        if (stream.ReadObject("state", skinState))
            m_state.skin.WriteObject("state", skinState);
        return true;
    }

private:
    CAudioPluginSkinGUI::CTempState& m_state;
};

// The kept record read back with the incremental flag of the stream it came
// from.
class CTempStateReader : public virtual Serialization::IReadDataStream
{
public:
    CTempStateReader(const Serialization::CMemDataObject& record, bool incremental)
        : m_record(record), m_incremental(incremental)
    {
    }
    // The one answer that does not come from the record; the other methods pass straight through.
    // The record is held by reference and has to outlive the reader.
    bool IsIncremental() const override { return m_incremental; }
    bool ReadObject(const char* name, Serialization::IDeSerialize& target) const override
    {
        return m_record.ReadObject(name, target);
    }
    bool ReadNewData(const char* name, char*& data, int& count) const override
    {
        return m_record.ReadNewData(name, data, count);
    }
    bool ReadNewData(const char* name, char*& data, unsigned int& count) const override
    {
        return m_record.ReadNewData(name, data, count);
    }
    bool ReadNewString(const char* name, char*& text) const override
    {
        return m_record.ReadNewString(name, text);
    }
    bool ReadDouble(const char* name, double& value) const override
    {
        return m_record.ReadDouble(name, value);
    }
    bool ReadFloat(const char* name, float& value) const override { return m_record.ReadFloat(name, value); }
    bool ReadInt64(const char* name, int64_t& value) const override
    {
        return m_record.ReadInt64(name, value);
    }
    bool ReadInt(const char* name, int& value) const override { return m_record.ReadInt(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return m_record.ReadBool(name, value); }
    bool ReadData(const char* name, void* buffer, unsigned int& size) const override
    {
        return m_record.ReadData(name, buffer, size);
    }
    const Containers::IConstNamedAttributes* GetAttributes() const override
    {
        return m_record.GetAttributes();
    }

private:
    const Serialization::CMemDataObject& m_record;
    bool m_incremental;
};

} // namespace

namespace SkinStatePaths
{

constexpr const char* kFactorySkinsToken = "%FACTORY_SKINS_PATH%/";
constexpr const char* kUserSkinsToken = "%USER_SKINS_PATH%/";

// A folder of the data paths as paths are compared: normalised, "" when
// unknown.
System::CFilePath SkinsFolder(const char* folder)
{
    System::CFilePath path(folder ? folder : "");
    path.NormalizeSeparators();
    return path;
}

// Every occurrence of `pattern`, none for an empty one.
int ReplaceEvery(Core::CCharString& text, const char* pattern, const char* replacement)
{
    // A folder that is unknown arrives here as an empty pattern, and the result 0 tells the
    // callers that nothing was replaced.
    return pattern && *pattern ? text.ReplaceAll(pattern, replacement) : 0;
}

} // namespace SkinStatePaths

// The skin folders become tokens, so a state moves between systems with the
// data; without data paths a skin in the data folder is stored relative.
Core::CCharString CAudioPluginSkinGUI::MakePortableSkinPath(const char* path) const
{
    using namespace SkinStatePaths;
    System::CFilePath normalized(path ? path : "");
    normalized.NormalizeSeparators();
    Core::CCharString text(normalized.GetString());
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
    {
        const System::CFilePath factory = SkinsFolder(paths->GetFactorySkinsPath());
        // The tokens end in a slash, so the folders are expected to end in a separator. With the
        // factory folder "/skins/", the path "/skins/a/b.xml" becomes
        // "%FACTORY_SKINS_PATH%/a/b.xml". The user folder is tried when the factory folder did not
        // occur, and a path in neither keeps its full form.
        if (ReplaceEvery(text, factory.GetString(), kFactorySkinsToken) == 0)
            ReplaceEvery(text, SkinsFolder(paths->GetUserSkinsPath()).GetString(), kUserSkinsToken);
    }
    else
    {
        normalized.MakeRelative(m_dataFolderPath.GetString());
        text = normalized.GetString();
    }
    System::CFilePath portable(text.GetString());
    // Forward slashes make the stored text the same on each platform; ExpandPortableSkinPath
    // normalises them for the running system.
    portable.ToForwardSlashes();
    return Core::CCharString(portable.GetString());
}

// The tokens back into this system's folders (only the factory token when
// both are there); a path with neither is taken against the data folder.
Core::CCharString CAudioPluginSkinGUI::ExpandPortableSkinPath(const char* stored) const
{
    using namespace SkinStatePaths;
    Core::CCharString text(stored ? stored : "");
    bool expanded = false;
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
    {
        const System::CFilePath factory = SkinsFolder(paths->GetFactorySkinsPath());
        const System::CFilePath user = SkinsFolder(paths->GetUserSkinsPath());
        expanded = ReplaceEvery(text, kFactorySkinsToken, factory.GetString()) > 0 ||
                   ReplaceEvery(text, kUserSkinsToken, user.GetString()) > 0;
    }
    System::CFilePath path(text.GetString());
    path.NormalizeSeparators();
    // An expanded token already yields a full folder, so the data folder is brought in just for
    // paths without one.
    if (!expanded)
        path.MakeAbsolute(m_dataFolderPath.GetString());
    return Core::CCharString(path.GetString());
}

bool CAudioPluginSkinGUI::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    Core::CAutoLock lock(&m_guiLock);
    WriteState(stream);
    return true;
}

void CAudioPluginSkinGUI::WriteState(Serialization::IWriteDataStream& stream) const
{
    stream.WriteInt("version", kStateVersion);
    stream.WriteBool("useDefault", m_useDefaultSkin);
    // The global skin's path is left out on purpose, because the reading side looks up its own
    // global setting.
    if (!m_useDefaultSkin)
        stream.WriteString("skinFile", MakePortableSkinPath(m_skinFilePath.GetString()).GetString());
    stream.WriteBool("changedSincePresetLoaded", m_changedSincePresetLoaded);
    stream.WriteObject("skin", m_skinWidget);
}

bool CAudioPluginSkinGUI::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    Core::CAutoLock lock(&m_guiLock);
    if (m_skinWidget.IsCreated() && !m_skinWidget.GetThreadInvoker().IsOnThread())
    {
        auto* state = new CTempState();
        // The settings are taken over right here, on the calling thread, because the stream is
        // gone when the posted command runs. Loading the skin touches the widget and has to wait,
        // so the result is kept in the state.
        state->reloadSkin = ReadSkinSettings(stream);
        state->incremental = stream.IsIncremental();
        CStateDeSerializer reader(*state);
        stream.ReadObject("skin", reader);
        // The wrapper owns the state, so it goes whether the command runs
        // or not.
        Post(new CTempStateCommand(this, &CAudioPluginSkinGUI::ApplyTempState, state, true));
        // Success here means that the state was read and posted, not that the widget already shows
        // it.
        return true;
    }
    ReadStateNow(stream);
    return true;
}

void CAudioPluginSkinGUI::ApplyTempState(CTempState* state)
{
    Core::CAutoLock lock(&m_guiLock);
    if (!state)
        return;
    // The widget is tested again, since it may have been destroyed while the command waited.
    // Loading comes before the widget state is read, because it rebuilds the widget and would lose
    // what had been restored.
    if (m_skinWidget.IsCreated() && state->reloadSkin)
        LoadSkin();
    const CTempStateReader reader(state->skin, state->incremental);
    m_skinWidget.DeSerializeFrom(reader);
}

void CAudioPluginSkinGUI::ReadStateNow(const Serialization::IReadDataStream& stream)
{
    if (ReadSkinSettings(stream))
        LoadSkin();
    // Follows the load for the same reason as in ApplyTempState.
    stream.ReadObject("skin", m_skinWidget);
}

bool CAudioPluginSkinGUI::ReadSkinSettings(const Serialization::IReadDataStream& stream)
{
    const Core::CCharString previousPath = m_skinFilePath;
    const bool previousDefault = m_useDefaultSkin;
    const bool incremental = stream.IsIncremental();
    int version = 0;
    stream.ReadInt("version", version);
    const bool hasFlag = stream.ReadBool("useDefault", m_useDefaultSkin);
    // A full state without the flag leaves the skin path alone. An incremental one may omit the
    // flag because it did not change, so its path is still read, judged by the flag already in
    // force.
    if (hasFlag || incremental)
    {
        char* path = nullptr;
        if (!m_useDefaultSkin && stream.ReadNewString("skinFile", path))
        {
            const std::unique_ptr<char[]> owned(path);
            m_skinFilePath = ExpandPortableSkinPath(path ? path : "");
        }
    }
    // Looked up on each read, so a preset that follows the global skin gets the one set now and
    // not the one from the time of saving.
    if (m_useDefaultSkin)
        GetGlobalSkinFile(m_skinFilePath);
    bool changed = m_changedSincePresetLoaded;
    // The version stays 0 when the stream has none. The changed flag is then ignored in a full
    // state, but an incremental state may carry it without a version.
    if ((version >= 1 || incremental) && stream.ReadBool("changedSincePresetLoaded", changed))
        SetChangedSincePresetLoaded(changed);
    // Without a widget there is nothing to reload, and the new path simply waits in the members. A
    // switch between own and global skin counts as a change even if both name the same file.
    return m_skinWidget.IsCreated() &&
           (m_useDefaultSkin != previousDefault || !(m_skinFilePath == previousPath));
}

} // namespace Morvo::Audio::Plugin
