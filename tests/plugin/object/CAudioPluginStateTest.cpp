/*
 * Checks how a plug-in object's state is written and read, both as text and by its effect on the
 * live object. Each test builds a CPluginFixture over a CFakeEffect, changes parameters, strings,
 * preset, MIDI settings or editor, and then loads a saved, edited or handwritten state. Loads go
 * through DeSerializeFrom, and in the last test also through LoadStateDocument, which gives back
 * an error text and logs warnings. Before a load, values are usually moved away from what it
 * should produce, so a load that did nothing would show.
 */
#include "object/PluginObjectFixtures.h"

#include "core/containers/CNamedAttributes.h"
#include "core/log/CMemMessageLog.h"
#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "math/functions/CConstantFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Morvo;
using PluginTests::CFakeEffect;
using PluginTests::CPluginFixture;

namespace
{
// Two parameters after "Bypass", a string, a curve, a surface and a custom
// value of a class no registry knows.
const std::string kGolden =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Preset version=\"4\" progName=\"Default Settings\" "
    "MIDIInputDefault"
    "=\"1\" MIDIOutputDefault=\"1\"><inputParams count=\"3\" p0=\"0\" p1=\"0.25\" p2=\"1\"/><inputStrings "
    "count=\"1\" s0=\"bright\"/><inputCurves count=\"1\"><obj0 isNull=\"0\" "
    "type=\"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}\"><"
    "Y29udGVudHs3MkUyRTQ3NS01MjQ4LTQxY2ItQkJFMi05RTFGMUU0QkFGMzB9 "
    "value=\"0.75\"/></obj0></inputCurves><inputSurfaces count=\"1\"><obj0 isNull=\"0\" "
    "type=\"{D21815E0-885C-4996-B493-90E08E953055}\"><"
    "Y29udGVudHtEMjE4MTVFMC04ODVDLTQ5OTYtQjQ5My05MEUwOEU5NTMwNTV9 "
    "value=\"0\"/></obj0></inputSurfaces><inputCustomProperties count=\"1\"><obj0 isNull=\"0\" "
    "type=\"{TEST-RATE-VALUE}\"><Y29udGVudHtURVNULVJBVEUtVkFMVUV9/></obj0></inputCustomProperties><model/></"
    "Preset>";

// A failed write does not stop the test here: the result is then whatever text there is, or an
// empty string for a null pointer. The array from GetText belongs to the caller; the unique_ptr
// frees it after the returned string has copied it.
std::string StateText(const Audio::Plugin::CAudioPluginInternalsBase& plugin)
{
    Serialization::CXmlDataObject xml("Preset", Serialization::kXmlModeAttributes);
    EXPECT_TRUE(plugin.SerializeTo(xml));
    char* text = nullptr;
    EXPECT_TRUE(xml.GetText(text));
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

// When the text does not parse, ASSERT_TRUE leaves only this helper. The calling test runs on with
// the plug-in not loaded.
void LoadText(Audio::Plugin::CAudioPluginInternalsBase& plugin, const std::string& text)
{
    Serialization::CXmlDataObject xml("Preset", Serialization::kXmlModeAttributes);
    ASSERT_TRUE(xml.LoadFromText(text.c_str(), text.size()));
    EXPECT_TRUE(plugin.DeSerializeFrom(xml));
}

std::string StringValue(const CPluginFixture& f)
{
    const std::unique_ptr<char[]> text(f.plugin.GetConnections().GetInputStrings()->Get(0).CreateValue());
    return text ? text.get() : "";
}

// A constant curve has one value everywhere, so evaluating at 0.0 is enough. A null curve gives
// -1.0, which cannot be mistaken for the 0.75 the test stores.
double CurveValue(const CPluginFixture& f)
{
    const std::unique_ptr<const Math::IFunction> curve(
        f.plugin.GetConnections().GetInputCurves()->Get(0).CreateValue());
    return curve ? curve->Evaluate(0.0) : -1.0;
}
} // namespace

TEST(CAudioPluginStateTest, WritesTheGoldenStateAndReadsItBack)
{
    CPluginFixture f(new CFakeEffect(true), "state-golden");
    f.plugin.Initialize(44100.0, Audio::DSP::CProcessSettings());
    // Item 0 is the bypass, so item 1 is the effect's "Level", written as p1="0.25". Item 2,
    // "Mode", is left at its default of 1 and is still written, as p2="1".
    f.inputs.GetItem(1).SetValue(0.25);
    f.plugin.GetConnections().GetInputStrings()->Get(0).SetValue("bright");
    f.plugin.GetConnections().GetInputCurves()->Get(0).SetValue(Math::CConstantFunction(0.75));
    const std::string text = StateText(f.plugin);
    EXPECT_EQ(text, kGolden);

    // Moves the state off the saved one first. Without this step the checks after the load would
    // pass even if reading changed nothing.
    f.plugin.ApplyBuiltInDefaults();
    EXPECT_EQ(StringValue(f), "hello");
    LoadText(f.plugin, text);
    EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.25);
    EXPECT_EQ(StringValue(f), "bright");
    EXPECT_EQ(CurveValue(f), 0.75);
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "Default Settings");
    // The stored custom value's class is unknown: its default comes back,
    // told the rate and the audio set-up once.
    const std::unique_ptr<const DataModel::Objects::IDynamicPropertyValue> custom(
        f.plugin.GetConnections().GetInputCustomProperties()->Get(0).CreateValue());
    const auto* value = dynamic_cast<const PluginTests::CRateValue*>(custom.get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rate, 44100.0);
    // Cloning a CRateValue copies its counter too, so a value cloned from one already told, and
    // then told again, would show 2 here.
    EXPECT_EQ(value->inits, 1);
    // The second text can match the first although the custom value was rebuilt, because
    // CRateValue writes no content of its own.
    EXPECT_EQ(StateText(f.plugin), text);
}

TEST(CAudioPluginStateTest, OnlyUndoSnapshotsCarryThePresetPath)
{
    CPluginFixture f(new CFakeEffect(false), "state-undo");
    f.plugin.SetCurrentPreset("Crunch", "/presets/Crunch.preset", 2);
    Containers::CNamedAttributes undo;
    // This attribute on the data object is what marks the write as an undo snapshot. StateText
    // uses a data object without it, so the same plug-in state comes out without the path.
    undo.SetValue("ApplicativeContext", "Undo");
    Serialization::CMemDataObject snapshot(&undo);
    ASSERT_TRUE(f.plugin.SerializeTo(snapshot));
    const std::string file = StateText(f.plugin);
    EXPECT_EQ(file.find("currentPresetFilePath"), std::string::npos);

    // Name and path both change, so finding "Crunch" and its path again can only come from the
    // snapshot.
    f.plugin.SetCurrentPreset("Other", "/presets/Other.preset", 3);
    f.plugin.DeSerializeFrom(snapshot);
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "Crunch");
    EXPECT_EQ(PluginTests::PresetPath(f.plugin), "/presets/Crunch.preset");
    // The path is "/presets/Crunch.preset" at this point. A file state has none to offer, and
    // loading it must clear the old path, not leave it standing.
    LoadText(f.plugin, file);
    EXPECT_EQ(PluginTests::PresetPath(f.plugin), "");
}

TEST(CAudioPluginStateTest, ReadsWhatIsMissingAsDefaultsOrKeepsItWhenIncremental)
{
    // The raw pointer stays here so that the test can reach the internal state directly. The flag
    // is set before the fixture is built, so RequiresProcessingLock hands out that state from the
    // start.
    auto* effect = new CFakeEffect(true);
    effect->withInternalState = true;
    CPluginFixture f(effect, "state-reading");
    f.plugin.Initialize(44100.0, Audio::DSP::CProcessSettings());
    // Puts the object into a state that differs from the defaults in every value the rows check:
    // 0.25 against 0.5, "kept" against "hello", 7 against the 3 in the last row. It runs before
    // each load, so no row depends on the one before it.
    auto set = [&]
    {
        f.inputs.GetItem(1).SetValue(0.25);
        f.plugin.GetConnections().GetInputStrings()->Get(0).SetValue("kept");
        f.plugin.SetCurrentPreset("Mine", "/p/Mine.preset", 1);
        effect->internal.value = 7;
    };
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    struct Row
    {
        const char* what;
        std::string text;
        const char* name;
        const char* string;
        double param;
        int internal;
    };
    // The last two columns are the expected "Level" and internal state. No row sets a parameter,
    // so "Level" falls back to 0.5 each time. The internal state stays at 7 for versions 2 and 3
    // and becomes 3 only where version 4 supplies it; a missing progName gives "Default".
    const Row rows[] = {
        {"version 2 resets the objects", header + "<Preset version=\"2\" progName=\"Old\"/>", "Old", "hello",
         0.5, 7},
        {"version 3 keeps the internal state",
         header + "<Preset version=\"3\"><inputStrings count=\"1\" s0=\"x\"/></Preset>", "Default", "x", 0.5,
         7},
        {"version 4 reads it",
         header + "<Preset version=\"4\" progName=\"New\"><internalDSPState value=\"3\"/></Preset>", "New",
         "hello", 0.5, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        set();
        LoadText(f.plugin, row.text);
        EXPECT_EQ(PluginTests::PresetName(f.plugin), std::string(row.name));
        EXPECT_EQ(PluginTests::PresetPath(f.plugin), "");
        EXPECT_EQ(StringValue(f), row.string);
        EXPECT_EQ(f.inputs.GetItem(1).GetValue(), row.param);
        EXPECT_EQ(effect->internal.value, row.internal);
    }

    // An incremental stream keeps everything it does not hold.
    set();
    // Neither data object has anything written to it, so the load finds no entry at all. In the
    // plain documents above missing entries meant defaults; here the same gaps leave name, string,
    // parameter and internal state alone.
    Serialization::CIncrementalMemDataObject previous;
    Serialization::CIncrementalMemDataObject incremental(&previous, true, nullptr);
    f.plugin.DeSerializeFrom(incremental);
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "Mine");
    EXPECT_EQ(StringValue(f), "kept");
    EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.25);
    EXPECT_EQ(effect->internal.value, 7);
}

TEST(CAudioPluginStateTest, MIDIDefaultsFollowTheGlobalSettings)
{
    CPluginFixture f(new CFakeEffect(false), "state-midi");
    auto& controller = *f.plugin.GetConnections().GetMIDIController();
    auto& globals = f.settings.config.GetDefaultSettings();
    const int globalNumber = controller.GetInputSettings().Get(1).GetNumber();
    // Picks a number sure to differ from the global one: 20 normally, or 21 if the global number
    // is already 20. Otherwise the plug-in's own settings could not be told from the global ones
    // after a load.
    controller.GetInputSettings().Get(1).SetNumber(globalNumber == 20 ? 21 : 20);
    f.plugin.GetConnections().GetMIDIInputDefault()->SetValue(false);
    const std::string own = StateText(f.plugin);
    EXPECT_NE(own.find("MIDIInputSettings"), std::string::npos);
    const int ownNumber = controller.GetInputSettings().Get(1).GetNumber();

    // 99 is neither of the two possible own numbers, 20 and 21, so the next check proves that the
    // number was read from the text.
    controller.GetInputSettings().Get(1).SetNumber(99);
    LoadText(f.plugin, own);
    EXPECT_EQ(controller.GetInputSettings().Get(1).GetNumber(), ownNumber);
    EXPECT_FALSE(f.plugin.GetConnections().GetMIDIInputDefault()->GetValue());

    // The document turns the default flag on and holds no MIDI settings. The own number from the
    // previous load must therefore give way to the global one.
    LoadText(f.plugin,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Preset version=\"4\" MIDIInputDefault=\"1\"/>");
    EXPECT_TRUE(f.plugin.GetConnections().GetMIDIInputDefault()->GetValue());
    EXPECT_EQ(controller.GetInputSettings().Get(1).GetNumber(), globalNumber);
    (void)globals;
}

TEST(CAudioPluginStateTest, TheEditorKeepsItsPartAndHearsEveryLoad)
{
    auto* editor = new PluginTests::CFakeEditor();
    CPluginFixture f(new CFakeEffect(false), "state-editor", editor);
    editor->zoom = 150;
    const std::string text = StateText(f.plugin);
    EXPECT_NE(text.find("<GUI zoom=\"150\"/>"), std::string::npos) << text;
    // Differs both from the saved 150 and from the editor's fallback of 100, so either kind of
    // load is visible.
    editor->zoom = 80;
    LoadText(f.plugin, text);
    EXPECT_EQ(editor->zoom, 150);
    // Even without a GUI element the editor is expected to be read: its DeSerializeFrom sets 100
    // before it looks for a stored zoom, so 150 must not survive.
    LoadText(f.plugin, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Preset version=\"4\"/>");
    EXPECT_EQ(editor->zoom, 100);
    // One counter rises in BeginStateLoad, the other in EndStateLoad. Two loads must give 2 and 2,
    // the one without a GUI element included.
    EXPECT_EQ(editor->loads, 2);
    EXPECT_EQ(editor->loaded, 2);
}

// Whole or nothing: a bad value anywhere puts back the state as it was,
// names found in no parameter are passed over with a warning, and missing
// parameters take their defaults.
TEST(CAudioPluginStateTest, ADocumentIsTakenWholeOrNotAtAll)
{
    CPluginFixture f(new CFakeEffect(true), "whole-or-nothing");
    f.plugin.Initialize(44100.0, Audio::DSP::CProcessSettings());
    LoadText(f.plugin, kGolden);
    const std::string golden = StateText(f.plugin);
    // Returns the load's own verdict and only insists that the XML parses, so that callers can
    // test for refusal. Warnings are collected only when a log is passed.
    const auto load = [&](const std::string& text, std::string& error, Core::IMessageLog* log = nullptr)
    {
        Serialization::CXmlDataObject xml("Preset", Serialization::kXmlModeAttributes);
        EXPECT_TRUE(xml.LoadFromText(text.c_str(), text.size()));
        return f.plugin.LoadStateDocument(xml, error, log);
    };
    std::string bad = kGolden;
    // The replaced lengths must match the old text exactly: p1="0.25" has 9 characters and
    // s0="bright" has 11. Only the decimal comma is wrong; "dark" is a valid change that would
    // show up in the state if the document were taken in part.
    bad.replace(bad.find("p1=\"0.25\""), 9, "p1=\"0,25\"");
    bad.replace(bad.find("s0=\"bright\""), 11, "s0=\"dark\"");
    std::string error;
    EXPECT_FALSE(load(bad, error));
    EXPECT_EQ(error, "\"inputParams/p1\" is not a finite number: \"0,25\"");
    EXPECT_EQ(StateText(f.plugin), golden);
    // Nothing that sets a parameter: no state of this plug-in, however
    // well-formed.
    for (const std::string& empty :
         {std::string("<Preset><inputParams/></Preset>"),
          std::string("<Preset version=\"4\"><inputParams count=\"3\" p3=\"1\" gain=\"2\"/></Preset>"),
          // Values are attributes: an element of a parameter's name sets nothing.
          std::string("<Preset version=\"4\"><inputParams><p1>0.5</p1></inputParams></Preset>")})
    {
        // A fresh log for each document. The second one names p3 and gain, which match no
        // parameter, yet a refused document must give only the error and no warnings.
        CoreUtilities::CMemMessageLog quiet;
        error.clear();
        EXPECT_FALSE(load(empty, error, &quiet)) << empty;
        EXPECT_EQ(error, "the document sets none of the plug-in's parameters");
        EXPECT_EQ(StateText(f.plugin), golden);
        EXPECT_EQ(quiet.GetMessagesCount(Core::IMessageLog::kWarning), 0);
    }

    std::string odd = kGolden;
    // Adds two unknown names, p9 and gain, and removes p2, while the count attribute still says 3.
    // "Level" must take the new 0.5.
    odd.replace(odd.find("p1=\"0.25\""), 9, "p1=\"0.5\" p9=\"1\" gain=\"2\"");
    odd.replace(odd.find(" p2=\"1\""), 7, "");
    CoreUtilities::CMemMessageLog log;
    ASSERT_TRUE(load(odd, error, &log)) << error;
    EXPECT_EQ(f.inputs.GetItem(1).GetValue(), 0.5);
    EXPECT_EQ(f.inputs.GetItem(2).GetValue(), f.inputs.GetItem(2).GetInfo().GetDefault());
    // One warning each for p9 and gain, then one for the missing "Mode", which is why the last is
    // entry 2. ASSERT stops the test before entries that do not exist are read.
    ASSERT_EQ(log.GetMessagesCount(Core::IMessageLog::kWarning), 3);
    EXPECT_STREQ(log.GetEntry(0).text.GetString(), "the state's parameter \"p9\" is unknown here and passed over");
    EXPECT_STREQ(log.GetEntry(2).text.GetString(),
                 "the state does not set 1 parameter, which takes its default: \"Mode\"");

    // An older file with only the first parameter: the rest are named once,
    // in one message.
    CoreUtilities::CMemMessageLog older;
    // Only the bypass is set, which is enough for the document to be accepted. "Level" and "Mode"
    // are both missing, so the message switches to its plural wording.
    ASSERT_TRUE(load("<Preset version=\"2\"><inputParams p0=\"1\"/></Preset>", error, &older)) << error;
    ASSERT_EQ(older.GetMessagesCount(Core::IMessageLog::kWarning), 1);
    EXPECT_STREQ(older.GetEntry(0).text.GetString(),
                 "the state does not set 2 parameters, which take their defaults: \"Level\", \"Mode\"");
}
