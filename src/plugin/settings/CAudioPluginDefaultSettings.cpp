/*
 * Keeps the plug-in's global settings (skin file, MIDI CC mappings of inputs and outputs, output
 * refresh rate, program change channel) and moves them to and from an XML file. The skin and the
 * two mappings each have a lock, and the numbers are atomics. SetParamInfos sizes the mappings and
 * resets them, so it has to run before Load, which fills only the settings that exist. Load puts
 * defaults in place first and then reads the file over them.
 */
#include "plugin/settings/CAudioPluginDefaultSettings.h"

#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/system/AppFolders.h"
#include "core/system/CFilePath.h"
#include "core/threads/CAutoLock.h"
#include "plugin/midi/CopyMIDICCSettings.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Morvo::Audio::Plugin
{

using Core::CAutoLock;
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

namespace
{
constexpr const char* kItemKey = "item";
constexpr int kNumbersPerChannel = 128;
constexpr int kChannels = 16;

// Null becomes an empty string. The caller owns the new[] array, which includes the terminator.
char* Duplicate(const char* text)
{
    const std::string copy = text ? text : "";
    char* out = new char[copy.size() + 1];
    std::copy(copy.c_str(), copy.c_str() + copy.size() + 1, out);
    return out;
}

// The settings as "itemCount" and "item0", "item1", ...; reading fills the
// settings there are and ignores the count.
class SettingsRecord : public virtual Serialization::ISerializable
{
public:
    explicit SettingsRecord(COutputMIDICCSettings& settings) : m_settings(settings) {}

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        const int count = m_settings.GetCount();
        bool ok = stream.WriteInt((std::string(kItemKey) + "Count").c_str(), count);
        // A failed item does not stop the loop; the rest are still written and the failure shows
        // in the result.
        for (int i = 0; i < count; ++i)
            ok &= stream.WriteObject((kItemKey + std::to_string(i)).c_str(), m_settings.GetItem(i));
        return ok;
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        bool ok = true;
        for (int i = 0; i < m_settings.GetCount(); ++i)
            ok &= stream.ReadObject((kItemKey + std::to_string(i)).c_str(), m_settings.GetItem(i));
        // An incremental stream may leave items out, so a missing one is no failure there.
        return ok || stream.IsIncremental();
    }

private:
    COutputMIDICCSettings& m_settings;
};

void CopyInfos(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& source,
               CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                                 DataModel::Objects::IConstParamInfo>& destination)
{
    destination.SetCount(source.GetCount());
    for (int i = 0; i < source.GetCount(); ++i)
        destination.GetItem(i).Copy(source.Get(i));
}

// Gives each setting its default channel, number and range. Stepped mapping spreads the settings
// over channels, 128 numbers each: index 130 gives channel 2, number 2. After 2048 indices it
// wraps to channel 1 again. Unstepped mapping puts them all on channel 0 with their own index as
// number.
template <class Infos>
void ApplyMapping(Containers::IVector<IMIDICCSetting>& settings, const Infos& infos, bool automation,
                  int first, bool steppedAlways)
{
    // Settings beyond the known parameters are left as they are.
    const int count = std::min(settings.GetCount(), infos.GetCount());
    const bool stepped = steppedAlways || count > kNumbersPerChannel;
    for (int i = 0; i < count; ++i)
    {
        const int index = i + first;
        IMIDICCSetting& setting = settings.Get(i);
        setting.SetChannel(stepped ? 1 + (index / kNumbersPerChannel) % kChannels : 0);
        setting.SetMidiEnabled(false);
        setting.SetAutomationEnabled(automation);
        setting.SetNumber(stepped ? index % kNumbersPerChannel : i);
        setting.SetMin(infos.Get(i).GetMin());
        setting.SetMax(infos.Get(i).GetMax());
    }
}
} // namespace

// The paths object is kept as a bare pointer and read again later, so it must not be null and must
// outlive this object.
CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath* paths,
                                                         const char* dataFolder)
    : m_skinFile(paths->GetDefaultSkinFilePath()), m_initialSkinFile(paths->GetDefaultSkinFilePath()),
      m_paths(paths)
{
    if (dataFolder)
    {
        m_dataFolder = dataFolder;
    }
    else
    {
        char* folder = nullptr;
        // The folder comes back as a new[] array, released below after the copy.
        System::GetModuleDataFolderPath(&folder);
        m_dataFolder = folder;
        delete[] folder;
    }
}

void CAudioPluginDefaultSettings::SetInitialSkinFile(const char* name)
{
    const std::string path = name && *name ? std::string(m_paths->GetFactorySkinsPath()) + name
                                           : std::string(m_paths->GetDefaultSkinFilePath());
    CAutoLock lock(&m_skinLock);
    // The skin in use follows the new initial one only while it still equals the old one; a
    // different skin stays. The comparison has to come before m_initialSkinFile is replaced.
    if (m_skinFile == m_initialSkinFile)
        m_skinFile = path.c_str();
    m_initialSkinFile = path.c_str();
}

void CAudioPluginDefaultSettings::SetDefaultOutputRefreshRate(double rate)
{
    m_defaultRefreshRate.store(rate, kRelaxed);
}

void CAudioPluginDefaultSettings::SetParamInfos(
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs)
{
    {
        // The reset below takes the same lock again, so these locks must allow a second entry by
        // their own thread. The scope ends before the output lock is taken, so the two are not
        // held together.
        CAutoLock lock(&m_inputLock);
        CopyInfos(inputs, m_inputInfos);
        m_inputSettings.SetCount(m_inputInfos.GetCount());
        ResetInputCCSettings(m_inputSettings);
    }
    CAutoLock lock(&m_outputLock);
    CopyInfos(outputs, m_outputInfos);
    m_outputSettings.SetCount(m_outputInfos.GetCount());
    ResetOutputCCSettings(m_outputSettings);
}

void CAudioPluginDefaultSettings::ResetInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const
{
    CAutoLock lock(&m_inputLock);
    // Inputs start with automation on. Up to 128 of them stay on channel 0; from 129 on, all are
    // stepped from channel 1, number 0.
    ApplyMapping(settings, m_inputInfos, true, 0, false);
}

void CAudioPluginDefaultSettings::ResetOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const
{
    CAutoLock lock(&m_outputLock);
    // Outputs start with automation off, and are stepped whatever their count. They begin one
    // index later: output 0 gets channel 1, number 1, and output 127 gets channel 2, number 0.
    ApplyMapping(settings, m_outputInfos, false, 1, true);
}

void CAudioPluginDefaultSettings::Load()
{
    const char* path = m_paths->GetGlobalSettingsFilePath();
    if (!path || !*path)
        return;
    Serialization::CXmlDataObject xml("GlobalSettings", Serialization::kXmlModeAttributes);
    {
        CAutoLock lock(&m_skinLock);
        // Defaults go in first, so a file that is missing or lacks an entry still leaves usable
        // values for the skin, the mappings and the refresh rate.
        m_skinFile = m_initialSkinFile;
    }
    {
        CAutoLock lock(&m_inputLock);
        ResetInputCCSettings(m_inputSettings);
    }
    {
        CAutoLock lock(&m_outputLock);
        ResetOutputCCSettings(m_outputSettings);
    }
    m_refreshRate.store(GetDefaultOutputRefreshRate(), kRelaxed);
    if (xml.LoadFromFile(path))
        DeSerializeFrom(xml);
}

void CAudioPluginDefaultSettings::Save()
{
    const char* path = m_paths->GetGlobalSettingsFilePath();
    if (!path || !*path)
        return;
    Serialization::CXmlDataObject xml("GlobalSettings", Serialization::kXmlModeAttributes);
    SerializeTo(xml);
    xml.SaveToFile(path);
}

void CAudioPluginDefaultSettings::SetSkinFile(const char* path)
{
    CAutoLock lock(&m_skinLock);
    m_skinFile = path;
}

void CAudioPluginDefaultSettings::GetSkinFile(char** out) const
{
    // The text is copied under the lock, since another thread may replace m_skinFile as soon as it
    // is released.
    CAutoLock lock(&m_skinLock);
    *out = Duplicate(m_skinFile.GetString());
}

void CAudioPluginDefaultSettings::GetDefaultSkinFile(char** out) const
{
    *out = Duplicate(m_paths->GetDefaultSkinFilePath());
}

void CAudioPluginDefaultSettings::SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_inputLock);
    CopyMIDICCSettings(settings, m_inputSettings);
    m_inputChanged.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(
    const Containers::IConstVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_outputLock);
    CopyMIDICCSettings(settings, m_outputSettings);
    m_outputChanged.Notify();
}

void CAudioPluginDefaultSettings::GetInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const
{
    CAutoLock lock(&m_inputLock);
    CopyMIDICCSettings(m_inputSettings, settings);
}

void CAudioPluginDefaultSettings::GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const
{
    CAutoLock lock(&m_outputLock);
    CopyMIDICCSettings(m_outputSettings, settings);
}

void CAudioPluginDefaultSettings::SetOutputRefreshRate(double rate)
{
    // Setting the same rate again does not notify. Load stores the rate directly and does not
    // notify either.
    if (GetOutputRefreshRate() == rate)
        return;
    m_refreshRate.store(rate, kRelaxed);
    m_refreshRateChanged.Notify();
}

void CAudioPluginDefaultSettings::SetProgramChangeChannel(int channel)
{
    m_programChangeChannel.store(channel, kRelaxed);
}

bool CAudioPluginDefaultSettings::SerializeTo(IWriteDataStream& stream) const
{
    // DeSerializeFrom uses this number to tell which entries a file can be expected to hold.
    bool ok = stream.WriteInt("version", kVersion);
    {
        CAutoLock lock(&m_skinLock);
        // Inside the data folder the skin is kept relative, so the file
        // survives a move of the installation.
        System::CFilePath skin(m_skinFile.GetString());
        skin.MakeRelative(m_dataFolder.GetString());
        ok &= stream.WriteString("skinFile", skin.GetString());
    }
    // SettingsRecord serves both directions and so takes a non-const reference; its SerializeTo
    // only hands the items to the stream.
    auto* self = const_cast<CAudioPluginDefaultSettings*>(this);
    {
        CAutoLock lock(&m_inputLock);
        ok &= stream.WriteObject("inputCCSettings", SettingsRecord(self->m_inputSettings));
    }
    {
        CAutoLock lock(&m_outputLock);
        ok &= stream.WriteObject("outputCCSettings", SettingsRecord(self->m_outputSettings));
    }
    ok &= stream.WriteDouble("outputRefreshRate", GetOutputRefreshRate());
    ok &= stream.WriteInt("programChangeChannel", GetProgramChangeChannel());
    return ok;
}

// Reads as much as it can: a missing entry makes the result false but does not stop the rest. With
// an incremental stream, missing entries keep their current values and the result is true.
bool CAudioPluginDefaultSettings::DeSerializeFrom(const IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    int version = 0;
    bool ok = stream.ReadInt("version", version);

    char* text = nullptr;
    if (stream.ReadNewString("skinFile", text))
    {
        // Owns the array from ReadNewString, so it is freed when the block ends.
        const std::unique_ptr<char[]> owned(text);
        System::CFilePath skin(text);
        skin.NormalizeSeparators();
        // Uses the same data folder that SerializeTo makes the path relative to, so a saved skin
        // is found again after the folder has moved.
        skin.MakeAbsolute(m_dataFolder.GetString());
        CAutoLock lock(&m_skinLock);
        m_skinFile = skin.GetString();
    }
    else
    {
        ok = false;
    }
    {
        CAutoLock lock(&m_inputLock);
        SettingsRecord record(m_inputSettings);
        ok &= stream.ReadObject("inputCCSettings", record);
    }
    {
        CAutoLock lock(&m_outputLock);
        SettingsRecord record(m_outputSettings);
        ok &= stream.ReadObject("outputCCSettings", record);
    }

    // A version 2 file gets the default rate without counting as a failure, while a version 3 file
    // without the entry fails and keeps the current rate. An incremental stream may carry no
    // version, which leaves it 0, so it is tested separately to keep it from being treated as an
    // old file.
    if (version >= 3 || incremental)
    {
        double rate = 0.0;
        if (stream.ReadDouble("outputRefreshRate", rate))
            m_refreshRate.store(rate, kRelaxed);
        else
            ok = false;
    }
    else
    {
        m_refreshRate.store(GetDefaultOutputRefreshRate(), kRelaxed);
    }

    // Works the same way one version later: a version 3 file has its refresh rate read but its
    // channel set to -1.
    if (version >= 4 || incremental)
    {
        int channel = 0;
        if (stream.ReadInt("programChangeChannel", channel))
            m_programChangeChannel.store(channel, kRelaxed);
        else
            ok = false;
    }
    else
    {
        m_programChangeChannel.store(-1, kRelaxed);
    }
    return ok || incremental;
}

} // namespace Morvo::Audio::Plugin
