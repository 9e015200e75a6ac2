// The plug-in object as presets manager: factory and user presets, preset
// files, the default preset and program selection.
#include "plugin/object/CAudioPluginInternalsBase.h"

#include "core/serialization/CXmlDataObject.h"
#include "core/system/CFilePath.h"
#include "core/system/FileOperations.h"
#include "core/threads/CAutoLock.h"
#include "dsp/descriptions/ILegacyPresets.h"
#include "dsp/processing/IFilter.h"
#include "plugin/presets/CAudioPluginLegacyPresets.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "plugin/settings/IStaticSettings.h"

#include <cstring>
#include <memory>

namespace Morvo::Audio::Plugin
{

namespace
{
// Keeps one running numbering over two lists, factory presets first and user presets after them;
// banks divide the same numbers into the factory list and the groups of the user folder.
// BuildFactoryPresets fills the first list, and RefreshPresets rescans the second along with the
// group starts and the default preset. Stepping and program selection settle on a number and end
// in ApplyCurrentPreset, while SavePreset and LoadPreset go through the state format.
// m_presetsLock guards the user list and the current name, path and index; methods call one
// another while holding it, so it must be re-entrant.
const char* const kDefaultPresetFile = "Default.preset";

// Null becomes an empty text, so callers get a string they can read. It comes from new[] and is
// theirs to free with delete[].
char* Duplicate(const Core::CCharString& text)
{
    const char* value = text.GetString() ? text.GetString() : "";
    const size_t size = std::strlen(value) + 1;
    char* copy = new char[size];
    std::memcpy(copy, value, size);
    return copy;
}

// The first top-level preset of `tree` named exactly "Default".
IPreset* FindDefault(const PresetsFolder& tree, const Containers::IVector<IPreset>& list)
{
    const auto& items = tree.GetItems();
    for (int i = 0; i < items.GetCount(); ++i)
    {
        const int index = items.Get(i);
        // An item number outside the list is passed over before it can reach Get.
        if (index < 0 || index >= list.GetCount())
            continue;
        IPreset& preset = const_cast<IPreset&>(list.Get(index));
        if (std::strcmp(preset.GetName(), "Default") == 0)
            return &preset;
    }
    return nullptr;
}

// Missing settings and a missing path both give "", so callers can test the first character
// without a null check.
const char* UserPresetsPath(IStaticSettings* settings)
{
    const char* path = settings ? settings->GetFilePaths().GetUserPresetsPath() : nullptr;
    return path ? path : "";
}
} // namespace

// Legacy presets of the effect win, and the factory folder on disk is then not scanned. Unlike
// RefreshPresets it does not empty its folder first, so it expects to start with an empty one.
void CAudioPluginInternalsBase::BuildFactoryPresets()
{
    if (m_effect && m_effect->GetLegacyPresets().GetCount() > 0)
    {
        auto legacy = std::make_unique<CAudioPluginLegacyPresets>(this);
        for (int i = 0; i < legacy->GetCount(); ++i)
            m_factoryFolder.AddItem(i);
        m_factoryPresets = std::move(legacy);
        return;
    }
    auto files = std::make_unique<PresetFiles>();
    const char* path = m_staticSettings ? m_staticSettings->GetFilePaths().GetFactoryPresetsPath() : nullptr;
    ScanPresets(path, m_factoryFolder, *files, this, 0, nullptr);
    m_factoryPresets = std::move(files);
}

// Must not be called before BuildFactoryPresets has set the list; GetFactoryCount, by contrast,
// copes with none.
IPresetsManager::Presets& CAudioPluginInternalsBase::GetPresets()
{
    return *m_factoryPresets;
}

int CAudioPluginInternalsBase::GetFactoryCount() const
{
    return m_factoryPresets ? m_factoryPresets->GetCount() : 0;
}

// Turns a running number into a preset. With 10 factory presets, 9 is the last of them and 12 is
// user preset 2; a negative number or one past the end gives null.
IPreset* CAudioPluginInternalsBase::PresetAt(int number) const
{
    const int factory = GetFactoryCount();
    if (number >= 0 && number < factory)
        return &m_factoryPresets->Get(number);
    if (number >= factory && number - factory < m_userPresets.GetCount())
        return &const_cast<PresetFiles&>(m_userPresets).Get(number - factory);
    return nullptr;
}

// Empties the user list, folder and group starts together, since they describe the same scan.
// Pointers to earlier user presets must not be used afterwards.
void CAudioPluginInternalsBase::RefreshPresets()
{
    Core::CAutoLock lock(&m_presetsLock);
    m_userPresets.SetCount(0);
    m_userFolder.GetSubFolders().SetCount(0);
    m_userFolder.GetItemCollection().SetCount(0);
    m_userGroupStarts.clear();
    ScanPresets(UserPresetsPath(m_staticSettings), m_userFolder, m_userPresets, this, GetFactoryCount(),
                &m_userGroupStarts);
    // Found anew because the old pointer may refer to a preset the scan has dropped. A user preset
    // named "Default" goes before a factory one.
    m_defaultPreset = FindDefault(m_userFolder, m_userPresets);
    if (!m_defaultPreset && m_factoryPresets)
        m_defaultPreset = FindDefault(m_factoryFolder, *m_factoryPresets);
}

char* CAudioPluginInternalsBase::GetCurrentPresetName() const
{
    Core::CAutoLock lock(&m_presetsLock);
    return Duplicate(m_presetName);
}

char* CAudioPluginInternalsBase::GetCurrentPresetFilePath() const
{
    Core::CAutoLock lock(&m_presetsLock);
    return Duplicate(m_presetPath);
}

// Stores the three values as given, with null as an empty text. It applies no preset and does not
// notify listeners.
void CAudioPluginInternalsBase::SetCurrentPreset(const char* name, const char* path, int index)
{
    Core::CAutoLock lock(&m_presetsLock);
    m_presetName = name ? name : "";
    m_presetPath = path ? path : "";
    m_presetIndex = index;
}

// Selects a number without applying the preset. An index outside both lists is stored and leaves
// the name as it was.
void CAudioPluginInternalsBase::SetCurrentPresetIndex(int index)
{
    {
        Core::CAutoLock lock(&m_presetsLock);
        m_presetIndex = index;
        const int factory = GetFactoryCount();
        if (index >= 0 && index < factory)
        {
            m_currentBank = 0;
            m_presetName = m_factoryPresets->Get(index).GetName();
        }
        else
        {
            if (index - factory >= 0 && index - factory < m_userPresets.GetCount())
                m_presetName = m_userPresets.Get(index - factory).GetName();
            // The bank is the number of groups starting at or before the index. With 10 factory
            // presets and starts 10, 14 and 20, index 15 has two such starts and lies in bank 2.
            int bank = 0;
            for (int start : m_userGroupStarts)
                bank += start <= index ? 1 : 0;
            m_currentBank = bank;
        }
    }
    // Listeners run after this method has let go of its lock.
    m_presetsEvent.Notify();
}

// Wraps the index at both ends: with 12 presets, 12 becomes 0 and -1 becomes 11. With no presets
// it becomes 0, PresetAt gives null and nothing is applied.
void CAudioPluginInternalsBase::ApplyCurrentPreset()
{
    Core::CAutoLock lock(&m_presetsLock);
    const int total = GetFactoryCount() + m_userPresets.GetCount();
    if (m_presetIndex >= total)
        m_presetIndex = 0;
    if (m_presetIndex < 0)
        m_presetIndex = total > 0 ? total - 1 : 0;
    if (IPreset* preset = PresetAt(m_presetIndex))
        preset->Apply();
}

void CAudioPluginInternalsBase::PreviousPreset()
{
    Core::CAutoLock lock(&m_presetsLock);
    // May go to -1 here; ApplyCurrentPreset turns that into the last preset while the lock is
    // still held.
    --m_presetIndex;
    ApplyCurrentPreset();
}

void CAudioPluginInternalsBase::NextPreset()
{
    Core::CAutoLock lock(&m_presetsLock);
    ++m_presetIndex;
    ApplyCurrentPreset();
}

// Bank 0 holds the factory presets, bank 1 the first user group. A bank or program that does not
// exist is ignored and leaves the selection unchanged.
void CAudioPluginInternalsBase::SelectProgram(int bank, int program)
{
    if (bank < 0 || program < 0)
        return;
    int target = -1;
    {
        Core::CAutoLock lock(&m_presetsLock);
        // User presets are files that may have come or gone, so their numbers are worked out from
        // a fresh scan.
        if (bank != 0)
            RefreshPresets();
        const int factory = GetFactoryCount();
        const int total = factory + m_userPresets.GetCount();
        int first = 0;
        int end = 0;
        if (bank == 0)
            end = factory;
        else if (bank <= static_cast<int>(m_userGroupStarts.size()))
        {
            first = m_userGroupStarts[static_cast<size_t>(bank - 1)];
            // A group ends where the next one starts, the last one at the total. With starts 10
            // and 14 and 20 presets in all, bank 1 covers 10 to 13 and bank 2 covers 14 to 19.
            end = bank < static_cast<int>(m_userGroupStarts.size())
                      ? m_userGroupStarts[static_cast<size_t>(bank)]
                      : total;
        }
        // Program 3 of a group from 10 up to 14 gives 13, while program 4 does not fit and selects
        // nothing. For an unknown bank both bounds are 0, so no program fits.
        if (program < end - first)
            target = first + program;
    }
    if (target < 0)
        return;
    SetCurrentPresetIndex(target);
    ApplyCurrentPreset();
}

bool CAudioPluginInternalsBase::SavePreset(const char* path)
{
    if (!path)
        return false;
    {
        Core::CAutoLock lock(&m_presetsLock);
        const std::unique_ptr<char[]> name(System::CFilePath(path).GetNameWithoutExtension());
        // Set before the state is written, because SerializeTo stores this name as "progName".
        m_presetName = name ? name.get() : "";
        m_presetPath = path;
    }
    Serialization::CXmlDataObject xml("Preset", Serialization::kXmlModeAttributes);
    bool ok = true;
    if (m_options.saveState)
        ok = SerializeTo(xml);
    // If writing the state failed, the file on disk is not touched.
    ok = ok && xml.SaveToFile(path);
    RefreshPresets();
    m_presetsEvent.Notify();
    return ok;
}

bool CAudioPluginInternalsBase::LoadPreset(const char* path)
{
    if (!path)
        return false;
    Serialization::CXmlDataObject xml("Preset", Serialization::kXmlModeAttributes);
    // A file that does not load, or holds a bad value, changes nothing.
    std::string error;
    if (!xml.LoadFromFile(path) || !LoadStateDocument(xml, error))
        return false;
    {
        Core::CAutoLock lock(&m_presetsLock);
        // Set after the load, because DeSerializeFrom empties the path for a stream that is not an
        // undo snapshot.
        m_presetPath = path;
    }
    m_presetsEvent.Notify();
    return true;
}

// An empty result means there is no user folder; SaveAsDefault and DeleteDefault check for it
// before touching a file.
Core::CCharString CAudioPluginInternalsBase::DefaultPresetPath() const
{
    const char* folder = UserPresetsPath(m_staticSettings);
    if (!*folder)
        return Core::CCharString("");
    System::CFilePath path(folder);
    path.AppendComponent(kDefaultPresetFile);
    return Core::CCharString(path.GetString());
}

bool CAudioPluginInternalsBase::SaveAsDefault()
{
    // Without a user folder the path would be relative to the working folder.
    const Core::CCharString path = DefaultPresetPath();
    if (path.GetLength() == 0)
        return false;
    System::EnsureFolderExists(UserPresetsPath(m_staticSettings));
    // Goes the normal way of saving, so the current preset takes the name "Default" and the rescan
    // looks for the default preset anew.
    return SavePreset(path.GetString());
}

// Relies on the pointer left by the last RefreshPresets. Without a default preset the built-in
// defaults apply, so the result is true either way.
bool CAudioPluginInternalsBase::LoadDefault()
{
    if (m_defaultPreset)
        m_defaultPreset->Apply();
    else
        ApplyBuiltInDefaults();
    return true;
}

void CAudioPluginInternalsBase::DeleteDefault()
{
    const Core::CCharString path = DefaultPresetPath();
    if (path.GetLength() == 0)
        return;
    System::RemoveFile(path.GetString());
    // Makes m_defaultPreset let go of the removed file's preset; a factory preset named "Default"
    // can then take its place.
    RefreshPresets();
}

} // namespace Morvo::Audio::Plugin
