/*
 * Covers a MIDI controller setting: its defaults and copies, its change event, and how it is
 * written to and read from a record. Reading accepts three record versions as well as incremental
 * records that carry only some fields, and a table states the outcome of each case. RecordStream
 * exposes both the stored values and the order of writing, so tests can inspect a record and also
 * alter it before reading it back. Starting from non-default values makes it visible whether a
 * field was read, kept or reset.
 */
#include "plugin/midi/CMIDICCSetting.h"

#include "DataModelTestSupport.h"
#include "RecordStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;
using PluginTests::RecordStream;

namespace
{
// A setting that differs from the defaults everywhere a record can reach.
void Prepare(CMIDICCSetting& setting)
{
    // The type and the MIDI and automation switches are left alone, so those still come from the
    // setting's constructor or the test.
    setting.SetChannel(3);
    setting.SetNumber(9);
    setting.SetCurve(kExp3);
    setting.SetMin(-1.0);
    setting.SetMax(1.0);
}
} // namespace

TEST(CMIDICCSettingTest, NewSettingsAndTheirCopies)
{
    CMIDICCSetting output(false);
    // Differs from the plain setting above in its automation default, which is on.
    CInputMIDICCSetting input;
    EXPECT_EQ(output.GetChannel(), 0);
    EXPECT_EQ(output.GetNumber(), 0);
    EXPECT_FALSE(output.IsMidiEnabled());
    EXPECT_FALSE(output.IsAutomationEnabled());
    EXPECT_TRUE(input.IsAutomationEnabled());
    EXPECT_EQ(output.GetMin(), 0.0);
    EXPECT_EQ(output.GetMax(), 0.0);
    EXPECT_EQ(output.GetCurve(), kLinear);
    EXPECT_EQ(output.GetType(), 0);

    Prepare(input);
    // Copies an input into the base class; the automation default must travel with the values,
    // although the copy is no longer an input.
    CMIDICCSetting copy(input);
    EXPECT_TRUE(copy == input);
    EXPECT_TRUE(copy.GetAutomationDefault());
    // The same must hold when the source is known only through its interface.
    const IMIDICCSetting& viewed = input;
    EXPECT_TRUE(CMIDICCSetting(viewed).GetAutomationDefault());

    // Equality ignores the automation default; assignment takes it and
    // fires nothing.
    CMIDICCSetting other(false);
    // Brings the current automation value in line with an input's while the default stays off, so
    // only the default differs in the comparison below.
    other.SetAutomationEnabled(true);
    EXPECT_TRUE(other == CInputMIDICCSetting());
    EventLog log;
    // Watched only after the setter above, so any entry in the log could only come from the
    // assignment.
    log.Watch(other.GetChangedEvent(), "changed");
    other = input;
    EXPECT_TRUE(other == input);
    EXPECT_TRUE(other.GetAutomationDefault());
    EXPECT_TRUE(log.entries.empty());
}

TEST(CMIDICCSettingTest, SettersFireOncePerChange)
{
    CMIDICCSetting setting(false);
    EventLog log;
    log.Watch(setting.GetChangedEvent(), "changed");
    // Applies the same change twice. The first call must log exactly one event, and the second
    // none, because the value is already there: SetType(2) leaves one entry after both calls.
    const auto fires = [&](auto change)
    {
        log.entries.clear();
        change();
        const size_t first = log.entries.size();
        change();
        return first == 1 && log.entries.size() == 1;
    };
    EXPECT_TRUE(fires([&] { setting.SetMidiEnabled(true); }));
    EXPECT_TRUE(fires([&] { setting.SetType(2); }));
    // 16 is the highest channel and 127 the highest number that reading accepts; the table further
    // down has 17 and 128 refused.
    EXPECT_TRUE(fires([&] { setting.SetChannel(16); }));
    EXPECT_TRUE(fires([&] { setting.SetNumber(127); }));
    EXPECT_TRUE(fires([&] { setting.SetAutomationEnabled(true); }));
    EXPECT_TRUE(fires([&] { setting.SetCurve(kSquare); }));
    EXPECT_TRUE(fires([&] { setting.SetMin(0.5); }));
    EXPECT_TRUE(fires([&] { setting.SetMax(2.5); }));
    // Unchecked: a code outside the table is kept.
    EXPECT_TRUE(fires([&] { setting.SetCurve(static_cast<EParamValueCurve>(13)); }));
}

TEST(CMIDICCSettingTest, WritesItsRecordInOrder)
{
    CInputMIDICCSetting setting;
    Prepare(setting);
    setting.SetType(1);
    RecordStream record;
    EXPECT_TRUE(setting.SerializeTo(record));
    // The channel comes before the version, and this order is fixed by the test.
    EXPECT_EQ(record.order, (std::vector<std::string>{"channel", "version", "number", "midiEnabled",
                                                      "automationEnabled", "curve", "min", "max", "type"}));
    EXPECT_EQ(std::get<int>(record.values["version"]), 3);
    EXPECT_EQ(std::get<std::string>(record.values["curve"]), "Exp3");
    EXPECT_EQ(std::get<std::string>(record.values["type"]), "NoteOnOff");

    // Code 13 has no name to write. SerializeTo reports failure and leaves the curve out, but
    // still writes the other eight of the nine fields.
    setting.SetCurve(static_cast<EParamValueCurve>(13));
    RecordStream noCurve;
    EXPECT_FALSE(setting.SerializeTo(noCurve));
    EXPECT_EQ(noCurve.values.count("curve"), 0u);
    EXPECT_EQ(noCurve.order.size(), 8u);

    setting.SetCurve(kLinear);
    // Type 3 has no name either; names exist for 0 "CC", 1 "NoteOnOff" and 2 "Note". The curve is
    // present again, so only the nameless field is dropped.
    setting.SetType(3);
    RecordStream noType;
    EXPECT_FALSE(setting.SerializeTo(noType));
    EXPECT_EQ(noType.values.count("type"), 0u);
    EXPECT_EQ(noType.values.count("curve"), 1u);
}

TEST(CMIDICCSettingTest, ReadsRecordsOfEveryVersion)
{
    // One record and the state expected after reading it. The state is checked for failed reads
    // too, because a read that returns false still applies the fields it could use.
    struct Case
    {
        const char* name;
        // Chooses an input setting, whose automation default is on, or a plain one, whose default
        // is off.
        bool input;
        // A second constructor argument of true makes the record incremental: fields it lacks then
        // keep their value. In a full record a missing curve falls back to linear instead.
        RecordStream record;
        bool result;
        // An out-of-range channel keeps the old one without stopping the read: 17 leaves channel
        // 3, yet number 1 from the same record is taken. Number 128 likewise leaves 9.
        int channel;
        int number;
        bool midi;
        // Version 3 stores this switch separately. Versions 1 and 2 have a single "enabled" that
        // goes to MIDI, and automation then takes the setting's default: true for the input case,
        // false for the output.
        bool automation;
        // Names are matched with their case, so "linear" makes the read fail and the curve ends up
        // linear through the fallback, not through the name.
        EParamValueCurve curve;
        // A full version 1 record does not have its type read, so "Note" leaves 0; an incremental
        // one does and gives 2. A record without a version is handled like version 1 here but
        // reports failure.
        int type;
    };
    // Every setting starts as Prepare leaves it: channel 3, number 9, Exp3,
    // type 0 "CC", MIDI off.
    const Case cases[] = {
        {"version 3",
         false,
         {{"version", 3},
          {"channel", 5},
          {"number", 7},
          {"midiEnabled", true},
          {"automationEnabled", true},
          {"curve", std::string("Log1")},
          {"min", 2.0},
          {"max", 4.0},
          {"type", std::string("Note")}},
         true,
         5,
         7,
         true,
         true,
         kLog1,
         2},
        {"version 2 into an input",
         true,
         {{"version", 2},
          {"channel", 1},
          {"number", 2},
          {"enabled", true},
          {"curve", std::string("Linear")},
          {"min", 0.0},
          {"max", 1.0},
          {"type", std::string("NoteOnOff")}},
         true,
         1,
         2,
         true,
         true,
         kLinear,
         1},
        {"version 2 into an output",
         false,
         {{"version", 2},
          {"channel", 1},
          {"number", 2},
          {"enabled", true},
          {"curve", std::string("Linear")},
          {"min", 0.0},
          {"max", 1.0},
          {"type", std::string("NoteOnOff")}},
         true,
         1,
         2,
         true,
         false,
         kLinear,
         1},
        {"version 1 keeps the type",
         false,
         {{"version", 1},
          {"channel", 1},
          {"number", 2},
          {"enabled", true},
          {"curve", std::string("Log")},
          {"min", 0.0},
          {"max", 1.0},
          {"type", std::string("Note")}},
         true,
         1,
         2,
         true,
         false,
         kLog,
         0},
        {"version 1, incremental, reads the type", false,
         RecordStream({{"version", 1}, {"type", std::string("Note")}}, true), false, 3, 9, false, false,
         kExp3, 2},
        {"no version",
         false,
         {{"channel", 4},
          {"number", 5},
          {"enabled", true},
          {"curve", std::string("Exp")},
          {"min", 0.0},
          {"max", 1.0},
          {"type", std::string("Note")}},
         false,
         4,
         5,
         true,
         false,
         kExp,
         0},
        {"lower-case curve name",
         false,
         {{"version", 3},
          {"channel", 3},
          {"number", 9},
          {"midiEnabled", false},
          {"automationEnabled", false},
          {"curve", std::string("linear")},
          {"min", -1.0},
          {"max", 1.0},
          {"type", std::string("CC")}},
         false,
         3,
         9,
         false,
         false,
         kLinear,
         0},
        {"channel 17",
         false,
         {{"version", 3}, {"channel", 17}, {"number", 1}},
         false,
         3,
         1,
         false,
         false,
         kLinear,
         0},
        {"channel -1",
         false,
         {{"version", 3}, {"channel", -1}, {"number", 1}},
         false,
         3,
         1,
         false,
         false,
         kLinear,
         0},
        {"number 128",
         false,
         {{"version", 3}, {"channel", 2}, {"number", 128}},
         false,
         2,
         9,
         false,
         false,
         kLinear,
         0},
        {"incremental without a curve", false, RecordStream({{"version", 3}, {"number", 12}}, true), false, 3,
         12, false, false, kExp3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CMIDICCSetting> setting(c.input ? new CInputMIDICCSetting()
                                                        : new CMIDICCSetting(false));
        Prepare(*setting);
        // An input starts with automation on. It is switched off so that the true expected from
        // the version 2 record can only come from the read.
        setting->SetAutomationEnabled(false);
        EXPECT_EQ(setting->DeSerializeFrom(c.record), c.result);
        EXPECT_EQ(setting->GetChannel(), c.channel);
        EXPECT_EQ(setting->GetNumber(), c.number);
        EXPECT_EQ(setting->IsMidiEnabled(), c.midi);
        EXPECT_EQ(setting->IsAutomationEnabled(), c.automation);
        EXPECT_EQ(setting->GetCurve(), c.curve);
        EXPECT_EQ(setting->GetType(), c.type);
    }
}

TEST(CMIDICCSettingTest, ReadingFiresOnlyWhenTheSettingChanged)
{
    CInputMIDICCSetting setting;
    Prepare(setting);
    RecordStream record;
    // Written by the setting itself, so reading it back at first changes nothing and must stay
    // quiet.
    ASSERT_TRUE(setting.SerializeTo(record));
    EventLog log;
    log.Watch(setting.GetChangedEvent(), "changed");

    EXPECT_TRUE(setting.DeSerializeFrom(record));
    EXPECT_TRUE(log.entries.empty());

    // Two fields differ now, yet one event is expected: a read announces its changes together and
    // not field by field.
    record.values["min"] = 0.25;
    record.values["channel"] = 6;
    EXPECT_TRUE(setting.DeSerializeFrom(record));
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(setting.GetMin(), 0.25);

    // Round trip into a fresh setting.
    CMIDICCSetting fresh(false);
    // The record carries the automation switch itself, so even a plain setting with the other
    // default ends up equal to the input that wrote it.
    EXPECT_TRUE(fresh.DeSerializeFrom(record));
    EXPECT_TRUE(fresh == setting);
}
