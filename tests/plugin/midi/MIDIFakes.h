/*
 * Fakes for controller settings, last controller messages and control gestures, with which tests
 * push input in and read back what was called. The setting sends every setter through one function
 * that logs, compares, stores and notifies; the message fires its two events on each send; the
 * gesture counts its begins and ends. The event providers are mutable because const getters hand
 * out non-const pointers to them. The fakes take no locks themselves, so a test with threads must
 * order its own access.
 */
#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/ICapture.h"
#include "plugin/midi/IMIDICCMessage.h"
#include "plugin/midi/IMIDICCSetting.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace PluginTests
{

// A setting that records every setter call in order ("SetNumber 5") and
// fires its changed event only on a change, as the real one does.
class RecordingMIDICCSetting : public Morvo::Audio::Plugin::IMIDICCSetting
{
public:
    using Curve = Morvo::DataModel::Objects::EParamValueCurve;

    void SetMidiEnabled(bool v) override { Store("SetMidiEnabled", m_midi, v); }
    bool IsMidiEnabled() const override { return m_midi; }
    int GetType() const override { return m_type; }
    void SetType(int v) override { Store("SetType", m_type, v); }
    int GetChannel() const override { return m_channel; }
    void SetChannel(int v) override { Store("SetChannel", m_channel, v); }
    int GetNumber() const override { return m_number; }
    void SetNumber(int v) override { Store("SetNumber", m_number, v); }
    void SetAutomationEnabled(bool v) override { Store("SetAutomationEnabled", m_automation, v); }
    bool IsAutomationEnabled() const override { return m_automation; }
    Curve GetCurve() const override { return static_cast<Curve>(m_curve); }
    // The cast is needed because Store takes the field and the value as one type, and the curve is
    // kept as an int.
    void SetCurve(Curve v) override { Store("SetCurve", m_curve, static_cast<int>(v)); }
    double GetMin() const override { return m_min; }
    void SetMin(double v) override { Store("SetMin", m_min, v); }
    double GetMax() const override { return m_max; }
    void SetMax(double v) override { Store("SetMax", m_max, v); }
    Morvo::Core::IEventProvider* GetChangedEvent() const override { return &m_changed; }

    // Holds each call, including those that change nothing; `changes` counts only those that
    // stored a new value.
    std::vector<std::string> calls;
    int changes = 0;

private:
    // Logs first and compares afterwards, so SetChannel(3) twice gives two entries in `calls` but
    // one change and one event. NaN differs from everything, itself included, so storing NaN again
    // counts as a change each time.
    template <class V>
    void Store(const char* name, V& field, V value)
    {
        calls.push_back(std::string(name) + " " + ToText(value));
        bool differs = field != value;
        if constexpr (std::is_same_v<V, double>)
            differs = differs || std::isnan(field) || std::isnan(value);
        if (!differs)
            return;
        // Stored and counted before the event fires, so a listener that reads the setting sees the
        // new value.
        field = value;
        ++changes;
        m_changed.Notify();
    }
    template <class V>
    static std::string ToText(V value)
    {
        if constexpr (std::is_same_v<V, double>)
        {
            std::string text = std::to_string(value);
            // std::to_string writes six decimals, and the trailing zeros are cut: 0.25 gives
            // "0.250000" and then "0.25". The point stays, so 5.0 is logged as "5.". Booleans take
            // the other branch and are logged as 1 or 0.
            return text.substr(0, text.find_last_not_of('0') + 1);
        }
        else
            return std::to_string(value);
    }

    bool m_midi = false;
    int m_type = 0;
    int m_channel = 0;
    int m_number = 0;
    bool m_automation = false;
    int m_curve = 6;
    double m_min = 0.0;
    double m_max = 1.0;
    mutable Morvo::Core::CEventProvider m_changed;
};

// A last message the test moves by hand; Send fires changed as the timer
// proxy does when a new controller arrived.
class ManualMIDICCMessage : public Morvo::Audio::Plugin::IConstMIDICCMessage
{
public:
    int GetChannel() const override { return channel; }
    int GetNumber() const override { return number; }
    int GetValue() const override { return value; }
    Morvo::Core::IEventProvider* GetChangedEvent() const override { return &m_changed; }
    Morvo::Core::IEventProvider* GetReceivedEvent() const override { return &m_received; }
    // Looks at the changed event only; a listener on the received event does not count.
    bool IsWatched() const { return m_changed.HasListeners(); }

    // Both fields are set before either event fires, so listeners never see a new channel with an
    // old number. Received fires before changed, and changed fires even when the same pair is sent
    // again. `value` is left alone.
    void Send(int newChannel, int newNumber)
    {
        channel = newChannel;
        number = newNumber;
        m_received.Notify();
        m_changed.Notify();
    }

    int channel = 1;
    int number = 0;
    int value = 0;

private:
    mutable Morvo::Core::CEventProvider m_changed;
    mutable Morvo::Core::CEventProvider m_received;
};

// A control's gesture: counts its begins and ends; `onBegin` runs inside
// the begin, for tests of what follows it.
class CountingControlCapture : public Morvo::Core::ICapture
{
public:
    void BeginCapture() override
    {
        // Counted before the callback, so IsCapturing is already true inside `onBegin`.
        ++begun;
        if (onBegin)
            onBegin();
    }
    void EndCapture() override { ++ended; }
    // Begin and end share one event provider, and neither BeginCapture nor EndCapture fires it.
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_events; }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override { return &m_events; }
    // Nested begins count: the capture lasts until every begin has its end.
    bool IsCapturing() const override { return begun > ended; }
    int begun = 0;
    int ended = 0;
    std::function<void()> onBegin;

private:
    mutable Morvo::Core::CEventProvider m_events;
};

} // namespace PluginTests
