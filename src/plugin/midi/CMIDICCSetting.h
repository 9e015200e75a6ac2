#pragma once

#include "core/serialization/ISerializable.h"
#include "core/threads/CMTEventProvider.h"
#include "plugin/midi/IMIDICCSetting.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

// A MIDI controller setting with its record. The audio thread reads the
// members while the editor, the settings and the state reader write them,
// without a common lock, so each is a relaxed atomic.
//
// Record keys: "channel", "version" (3), "number", "midiEnabled",
// "automationEnabled", "curve" and "type" by name, "min", "max". Reading
// keeps every value read before a failure; a setting that changed fires
// once. Older records (version 2 and below) hold "enabled" and take the
// automation default; version 0 and 1 records keep the type.
class CMIDICCSetting : public virtual IMIDICCSetting, public virtual Serialization::ISerializable
{
public:
    static constexpr int kRecordVersion = 3;
    static constexpr int kTypeCount = 3;
    static const char* const kTypeNames[kTypeCount];

    explicit CMIDICCSetting(bool automationDefault = false);
    CMIDICCSetting(const CMIDICCSetting& other);
    // The automation default of a CMIDICCSetting source, else false.
    explicit CMIDICCSetting(const IMIDICCSetting& other);
    // Takes all members over without firing.
    CMIDICCSetting& operator=(const CMIDICCSetting& other);
    ~CMIDICCSetting() override = default;

    // The automation default is not compared.
    bool operator==(const CMIDICCSetting& other) const;

    void SetMidiEnabled(bool midiEnabled) override;
    bool IsMidiEnabled() const override { return m_midiEnabled.load(kRelaxed); }
    int GetType() const override { return m_type.load(kRelaxed); }
    void SetType(int type) override;
    int GetChannel() const override { return m_channel.load(kRelaxed); }
    void SetChannel(int channel) override;
    int GetNumber() const override { return m_number.load(kRelaxed); }
    void SetNumber(int number) override;
    void SetAutomationEnabled(bool automationEnabled) override;
    bool IsAutomationEnabled() const override { return m_automationEnabled.load(kRelaxed); }
    DataModel::Objects::EParamValueCurve GetCurve() const override
    {
        return static_cast<DataModel::Objects::EParamValueCurve>(m_curve.load(kRelaxed));
    }
    void SetCurve(DataModel::Objects::EParamValueCurve curve) override;
    double GetMin() const override { return m_min.load(kRelaxed); }
    void SetMin(double min) override;
    double GetMax() const override { return m_max.load(kRelaxed); }
    void SetMax(double max) override;
    Core::IEventProvider* GetChangedEvent() const override { return &m_changed; }

    bool GetAutomationDefault() const { return m_automationDefault; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    static constexpr auto kRelaxed = std::memory_order_relaxed;

    template <class T, class V>
    void Change(std::atomic<T>& member, V value);
    void CopyValues(const CMIDICCSetting& other);

    std::atomic<int> m_channel{0};
    std::atomic<int> m_number{0};
    std::atomic<bool> m_midiEnabled{false};
    std::atomic<bool> m_automationEnabled;
    bool m_automationDefault;
    std::atomic<double> m_min{0.0};
    std::atomic<double> m_max{0.0};
    std::atomic<int> m_curve{DataModel::Objects::kLinear};
    std::atomic<int> m_type{0};
    mutable System::CMTEventProvider m_changed;
};

// An input parameter's setting: host automation on by default.
class CInputMIDICCSetting : public CMIDICCSetting
{
public:
    CInputMIDICCSetting() : CMIDICCSetting(true) {}
};

} // namespace Morvo::Audio::Plugin
