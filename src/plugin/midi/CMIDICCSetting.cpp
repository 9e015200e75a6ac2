/*
 * Keeps one controller setting as separate relaxed atomics, with setters that notify only on a
 * real change, and reads and writes it as a record. Each value is whole by itself, but a reader on
 * another thread can meet a mix of old and new ones during a copy or a load. Records hold curve
 * and type as names, and the record's version decides which keys are read. A load stores field by
 * field and notifies at most once, at the end.
 */
#include "plugin/midi/CMIDICCSetting.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>

namespace Morvo::Audio::Plugin
{

using DataModel::Objects::EParamValueCurve;
using DataModel::Objects::kParamValueCurveCount;
using DataModel::Objects::kParamValueCurveTexts;

// The position is the type number used in memory and the text is what records hold, so renaming an
// entry makes saved records with the old name unreadable.
const char* const CMIDICCSetting::kTypeNames[kTypeCount] = {"CC", "NoteOnOff", "Note"};

namespace
{
// Both limits are themselves accepted: channel 16 and number 127 pass, 17 and 128 do not.
constexpr int kMaxChannel = 16;
constexpr int kMaxNumber = 127;

// The index of `name` among `names`, compared exactly; -1 when absent.
int FindName(const char* name, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(name, names[i]) == 0)
            return i;
    return -1;
}

// Reads a text key and looks it up; false (and `index` untouched) when the
// key is missing or the name unknown. `found` tells the two apart.
bool ReadName(const Serialization::IReadDataStream& stream, const char* key, const char* const* names,
              int count, int& index, bool& found)
{
    char* text = nullptr;
    found = stream.ReadNewString(key, text);
    if (!found)
        return false;
    // The text arrives as a new array that has to be freed here; the owner does so on both returns
    // below.
    std::unique_ptr<char[]> owned(text);
    // A key that is present with a null text is treated as an unknown name.
    const int match = text ? FindName(text, names, count) : -1;
    if (match < 0)
        return false;
    index = match;
    return true;
}

// An int key whose value must lie in [0, max]; out of range it is ignored.
bool ReadBounded(const Serialization::IReadDataStream& stream, const char* key, int max,
                 std::atomic<int>& member)
{
    // Read into a local first, so that a missing or refused value leaves the member as it was.
    int value = 0;
    if (!stream.ReadInt(key, value) || value < 0 || value > max)
        return false;
    member.store(value, std::memory_order_relaxed);
    return true;
}

bool ReadBool(const Serialization::IReadDataStream& stream, const char* key, std::atomic<bool>& member)
{
    bool value = false;
    if (!stream.ReadBool(key, value))
        return false;
    member.store(value, std::memory_order_relaxed);
    return true;
}

bool ReadDouble(const Serialization::IReadDataStream& stream, const char* key, std::atomic<double>& member)
{
    double value = 0.0;
    if (!stream.ReadDouble(key, value))
        return false;
    member.store(value, std::memory_order_relaxed);
    return true;
}
} // namespace

CMIDICCSetting::CMIDICCSetting(bool automationDefault)
    : m_automationEnabled(automationDefault), m_automationDefault(automationDefault)
{
}

// Atomics cannot be copied as members, so the values are taken over one by one in the body. The
// changed event is not copied: the new object starts without the other's listeners.
CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& other)
    : IMIDICCSetting(), ISerialize(), IDeSerialize(), ISerializable(), m_automationEnabled(false),
      m_automationDefault(other.m_automationDefault)
{
    CopyValues(other);
}

CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& other)
    : m_automationEnabled(other.IsAutomationEnabled()), m_automationDefault(false)
{
    // The default is not read through the interface, so it comes only from a source of this very
    // class; for others it stays false.
    if (const auto* setting = dynamic_cast<const CMIDICCSetting*>(&other))
        m_automationDefault = setting->m_automationDefault;
    m_channel.store(other.GetChannel(), kRelaxed);
    m_number.store(other.GetNumber(), kRelaxed);
    m_midiEnabled.store(other.IsMidiEnabled(), kRelaxed);
    m_min.store(other.GetMin(), kRelaxed);
    m_max.store(other.GetMax(), kRelaxed);
    m_curve.store(other.GetCurve(), kRelaxed);
    m_type.store(other.GetType(), kRelaxed);
}

// Replaces the values without firing the changed event; listeners registered here stay registered.
CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& other)
{
    if (this != &other)
    {
        CopyValues(other);
        m_automationDefault = other.m_automationDefault;
    }
    return *this;
}

void CMIDICCSetting::CopyValues(const CMIDICCSetting& other)
{
    m_channel.store(other.GetChannel(), kRelaxed);
    m_number.store(other.GetNumber(), kRelaxed);
    m_midiEnabled.store(other.IsMidiEnabled(), kRelaxed);
    m_automationEnabled.store(other.IsAutomationEnabled(), kRelaxed);
    m_min.store(other.GetMin(), kRelaxed);
    m_max.store(other.GetMax(), kRelaxed);
    m_curve.store(other.m_curve.load(kRelaxed), kRelaxed);
    m_type.store(other.GetType(), kRelaxed);
}

// The automation default is left out, so settings that compare equal can still differ in how they
// load a record older than version 3.
bool CMIDICCSetting::operator==(const CMIDICCSetting& other) const
{
    return GetChannel() == other.GetChannel() && GetNumber() == other.GetNumber() &&
           IsMidiEnabled() == other.IsMidiEnabled() && IsAutomationEnabled() == other.IsAutomationEnabled() &&
           GetMin() == other.GetMin() && GetMax() == other.GetMax() && GetType() == other.GetType() &&
           GetCurve() == other.GetCurve();
}

template <class T, class V>
void CMIDICCSetting::Change(std::atomic<T>& member, V value)
{
    // Compared in the stored type, as it will be kept. Returning early on an equal value also
    // stops a listener that writes the same value back from setting off another notification.
    if (member.load(kRelaxed) == static_cast<T>(value))
        return;
    member.store(static_cast<T>(value), kRelaxed);
    m_changed.Notify();
}

void CMIDICCSetting::SetMidiEnabled(bool midiEnabled)
{
    Change(m_midiEnabled, midiEnabled);
}
void CMIDICCSetting::SetType(int type)
{
    Change(m_type, type);
}
void CMIDICCSetting::SetChannel(int channel)
{
    Change(m_channel, channel);
}
void CMIDICCSetting::SetNumber(int number)
{
    Change(m_number, number);
}
void CMIDICCSetting::SetAutomationEnabled(bool automationEnabled)
{
    Change(m_automationEnabled, automationEnabled);
}
void CMIDICCSetting::SetCurve(EParamValueCurve curve)
{
    Change(m_curve, static_cast<int>(curve));
}
void CMIDICCSetting::SetMin(double min)
{
    Change(m_min, min);
}
void CMIDICCSetting::SetMax(double max)
{
    Change(m_max, max);
}

bool CMIDICCSetting::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("channel", GetChannel());
    // The &= does not short-circuit, so the remaining keys are still written after one has failed.
    ok &= stream.WriteInt("version", kRecordVersion);
    ok &= stream.WriteInt("number", GetNumber());
    ok &= stream.WriteBool("midiEnabled", IsMidiEnabled());
    ok &= stream.WriteBool("automationEnabled", IsAutomationEnabled());
    const int curve = GetCurve();
    // Keeps the index inside the name table. A curve of -1, for example, writes no curve key and
    // makes the result false, while the rest of the record is still written.
    if (curve >= 0 && curve < kParamValueCurveCount)
        ok &= stream.WriteString("curve", kParamValueCurveTexts[curve]);
    else
        ok = false;
    ok &= stream.WriteDouble("min", GetMin());
    ok &= stream.WriteDouble("max", GetMax());
    const int type = GetType();
    if (type >= 0 && type < kTypeCount)
        ok &= stream.WriteString("type", kTypeNames[type]);
    else
        ok = false;
    return ok;
}

bool CMIDICCSetting::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Kept for the comparison at the end, which decides whether to notify.
    const CMIDICCSetting before(*this);
    const bool incremental = stream.IsIncremental();

    int version = 0;
    // A failed read does not end the load: later fields are still taken, and the result reports
    // the failure.
    bool ok = stream.ReadInt("version", version);
    // A channel or number beyond MIDI's would be folded onto another
    // controller when messages are built; such a record is refused like a
    // bad name.
    ok &= ReadBounded(stream, "channel", kMaxChannel, m_channel);
    ok &= ReadBounded(stream, "number", kMaxNumber, m_number);

    // Version 3 has separate switches for MIDI and automation. A version 2 record has the single
    // key "enabled", which sets MIDI, while automation falls back to the default. Incremental data
    // is read by the newer keys whatever its version.
    if (version >= 3 || incremental)
    {
        ok &= ReadBool(stream, "midiEnabled", m_midiEnabled);
        ok &= ReadBool(stream, "automationEnabled", m_automationEnabled);
    }
    else
    {
        ok &= ReadBool(stream, "enabled", m_midiEnabled);
        m_automationEnabled.store(m_automationDefault, kRelaxed);
    }

    // An undo snapshot holds only what changed: a missing curve stays.
    int curve = DataModel::Objects::kLinear;
    bool found = false;
    const bool curveRead =
        ReadName(stream, "curve", kParamValueCurveTexts, kParamValueCurveCount, curve, found);
    ok &= curveRead;
    // A full record without a usable curve ends up linear, since that is what the local started
    // with. So does incremental data whose curve name is unknown, because the key was found.
    if (found || !incremental)
        m_curve.store(curve, kRelaxed);

    ok &= ReadDouble(stream, "min", m_min);
    ok &= ReadDouble(stream, "max", m_max);

    if (version >= 2 || incremental)
    {
        // Starts from the current type, so unlike the curve a missing or unknown name leaves it as
        // it was. A version 1 record does not get here and keeps the type too.
        int type = GetType();
        ok &= ReadName(stream, "type", kTypeNames, kTypeCount, type, found);
        m_type.store(type, kRelaxed);
    }

    // Fires after all fields are stored, and also when the load failed but had already changed
    // something; a load that alters nothing stays silent.
    if (!(*this == before))
        m_changed.Notify();
    return ok;
}

} // namespace Morvo::Audio::Plugin
