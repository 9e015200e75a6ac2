/*
 * Tests the bindings that show one field of a controller setting, or of the last message, as a
 * double with a description of its range. A written value is converted and passed to the matching
 * setter, and changes come back through the setting's changed event to those bindings that follow
 * it. The bindings work on the setting or message through its address, so it is declared first in
 * each test and outlives them.
 */
#include "plugin/midi/MIDICCSettingBindings.h"

#include "DataModelTestSupport.h"
#include "MIDIFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;
using PluginTests::ManualMIDICCMessage;
using PluginTests::RecordingMIDICCSetting;
using BindingCalls = std::vector<std::string>;

TEST(MIDICCSettingBindingsTest, WrittenValuesReachTheSettersConverted)
{
    RecordingMIDICCSetting setting;
    // The Create functions return a raw pointer that the caller owns. BindingPtr names that
    // pointer type, so the pointer is stripped off to get the type unique_ptr needs.
    std::unique_ptr<std::remove_pointer_t<BindingPtr>> channel(CreateChannelBinding(&setting, true, true));
    std::unique_ptr<std::remove_pointer_t<BindingPtr>> curve(CreateCurveBinding(&setting, true));
    std::unique_ptr<std::remove_pointer_t<BindingPtr>> midi(CreateMIDIEnabledBinding(&setting, false));
    // Conversion to int cuts off the fraction: 3.7 becomes 3 and -0.5 becomes 0. NaN becomes 0 as
    // well. The last call is logged although the channel is already 0, because the binding passes
    // on a write without comparing it first.
    channel->SetValue(3.7);
    channel->SetValue(-0.5);
    channel->SetValue(std::numeric_limits<double>::quiet_NaN());
    curve->SetValue(15.0); // not clamped to the description's 0..12
    // A switch is on for 0.5 too, so the value is not cut to an integer first, which would make it
    // 0.
    midi->SetValue(0.5);
    midi->SetValue(0.0);
    EXPECT_EQ(setting.calls, (BindingCalls{"SetChannel 3", "SetChannel 0", "SetChannel 0", "SetCurve 15",
                                           "SetMidiEnabled 1", "SetMidiEnabled 0"}));
    // Reading back gives the 15 that the setting holds, also without clamping.
    EXPECT_EQ(curve->GetValue(), 15.0);
}

TEST(MIDICCSettingBindingsTest, DescriptionsPerRow)
{
    RecordingMIDICCSetting setting;
    ManualMIDICCMessage message;
    // The default of 5 differs from both ends of the range, so the table can tell which of the
    // three a binding describes as its default.
    CParamInfo param(kParamReal, -10.0, 30.0, 5.0, "Drive", "dB", "");
    // The rows hold their bindings through the read-only base type, so that writable bindings and
    // the read-only ones for the last message fit in one table.
    struct Row
    {
        const char* name;
        std::unique_ptr<Morvo::DataModel::TIConstCaptureObjectWrapper<double, IConstParamInfo>> binding;
        int type;
        double min, max, defaultValue;
        const char* infoName;
    };
    // Output channels run from 1 to 16, while input channels also allow 0 and default to it. Min
    // and max default to the ends of the parameter's range, -10 and 30, but their export versions
    // default to the parameter's own 5 and add "min" or "max" to its name. For the last channel,
    // the export flag gives the range 1 to 16 even when the output flag is false.
    Row rows[] = {
        {"midi", std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateMIDIEnabledBinding(&setting, true)),
         kParamBoolean, 0, 1, 0, ""},
        {"automation",
         std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateAutomationEnabledBinding(&setting, true)),
         kParamBoolean, 0, 1, 0, ""},
        {"output channel",
         std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateChannelBinding(&setting, true, true)),
         kParamInteger, 1, 16, 1, ""},
        {"input channel",
         std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateChannelBinding(&setting, false, true)),
         kParamInteger, 0, 16, 0, ""},
        {"number", std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateNumberBinding(&setting, true)),
         kParamInteger, 0, 127, 65, ""},
        {"curve", std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateCurveBinding(&setting, true)),
         kParamInteger, 0, 12, 6, ""},
        {"min", std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateMinBinding(&setting, param, true)),
         kParamReal, -10, 30, -10, "Drive"},
        {"max", std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateMaxBinding(&setting, param, true)),
         kParamReal, -10, 30, 30, "Drive"},
        {"export min",
         std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateExportMinBinding(&setting, param)),
         kParamReal, -10, 30, 5, "Drive min"},
        {"export max",
         std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateExportMaxBinding(&setting, param)),
         kParamReal, -10, 30, 5, "Drive max"},
        {"export channel",
         std::unique_ptr<std::remove_pointer_t<BindingPtr>>(CreateExportChannelBinding(&setting)),
         kParamInteger, 1, 16, 1, ""},
        {"last channel in",
         std::unique_ptr<std::remove_pointer_t<ConstBindingPtr>>(
             CreateLastChannelBinding(&message, false, false)),
         kParamInteger, 0, 16, 0, ""},
        {"last channel out",
         std::unique_ptr<std::remove_pointer_t<ConstBindingPtr>>(
             CreateLastChannelBinding(&message, true, false)),
         kParamInteger, 1, 16, 1, ""},
        {"last channel export",
         std::unique_ptr<std::remove_pointer_t<ConstBindingPtr>>(
             CreateLastChannelBinding(&message, false, true)),
         kParamInteger, 1, 16, 1, "Channel"},
        {"last number export",
         std::unique_ptr<std::remove_pointer_t<ConstBindingPtr>>(CreateLastNumberBinding(&message, true)),
         kParamInteger, 0, 127, 0, "CC"},
    };
    // By reference, since a row owns its binding and cannot be copied.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const IConstParamInfo& info = row.binding->GetInfo();
        EXPECT_EQ(info.GetType(), row.type);
        EXPECT_EQ(info.GetMin(), row.min);
        EXPECT_EQ(info.GetMax(), row.max);
        EXPECT_EQ(info.GetDefault(), row.defaultValue);
        // Compares the text. A null name would not equal "", so a binding without a name has to
        // return an empty string.
        EXPECT_STREQ(info.GetName(), row.infoName);
    }
}

TEST(MIDICCSettingBindingsTest, OnlyFollowingBindingsHearChangesByOtherCode)
{
    RecordingMIDICCSetting setting;
    CParamInfo param(kParamReal, 0.0, 1.0, 0.5, "Mix", "", "");
    // The last argument says whether the binding follows the setting: false for the pane, true for
    // the dialog. The export binding has no such argument and follows.
    std::unique_ptr<std::remove_pointer_t<BindingPtr>> pane(CreateMinBinding(&setting, param, false));
    std::unique_ptr<std::remove_pointer_t<BindingPtr>> dialog(CreateChannelBinding(&setting, true, true));
    std::unique_ptr<std::remove_pointer_t<BindingPtr>> exported(CreateExportMaxBinding(&setting, param));
    EventLog log;
    log.Watch(pane->GetValueChangedEvent(), "pane");
    log.Watch(dialog->GetValueChangedEvent(), "dialog");
    log.Watch(exported->GetValueChangedEvent(), "export");
    setting.SetMin(0.25);
    // The dialog binding shows the channel, yet it hears a change of min: the setting has one
    // changed event for all its fields, and the binding does not filter it.
    EXPECT_EQ(log.entries, (BindingCalls{"dialog", "export"}));

    // A pane write of the held value: the setting is silent, the binding
    // tells its own listeners.
    log.entries.clear();
    pane->SetValue(0.25);
    EXPECT_EQ(log.entries, (BindingCalls{"pane"}));
}

TEST(MIDICCSettingBindingsTest, ExportBindingNotifiedFromAnotherThread)
{
    RecordingMIDICCSetting setting;
    std::unique_ptr<std::remove_pointer_t<BindingPtr>> number(CreateExportNumberBinding(&setting));
    // Atomic because the callback raises it on the notifier thread.
    std::atomic<int> heard{0};
    EventLog log;
    log.Watch(number->GetValueChangedEvent(), "number", [&] { heard.fetch_add(1); });
    // The GUI thread reads the binding's description and events while the
    // other thread fires the setting's event through it.
    std::thread notifier(
        [&]
        {
            // GetChangedEvent returns the listener side of the event, and the cast reaches the
            // side that fires it. Firing directly gives 200 notifications without 200 different
            // values, which the setters would need.
            for (int i = 0; i < 200; ++i)
                dynamic_cast<Morvo::Core::INotify*>(setting.GetChangedEvent())->Notify();
        });
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(number->GetInfo().GetDefault(), 65.0);
    // Joined before the count is read, so all 200 firings are done by then.
    notifier.join();
    EXPECT_EQ(heard.load(), 200);
}
