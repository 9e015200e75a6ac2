/*
 * Drives the load-plug-in action through its popup menu and the clipboard, and checks how
 * parameters are tied to controls. The mapping is one table that slots share: row i belongs to
 * control i and holds {slot, parameter}, with {-1, -1} for a free row. The action under test sits
 * on slot 3, so rows that name 4 or 5 stand for other plug-ins and must survive what it does. Raw
 * and Offer reach past the menu, one reading what a copy wrote, the other laying out what a paste
 * will find.
 */
#include "LoadPluginMenuTestSupport.h"

#include "core/containers/IConstBuffer.h"
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CObjectClipboard.h"
#include "core/serialization/TStdContainerSerializer.h"
#include "core/system/CClipboard.h"

#include <cstring>
#include <list>

template struct Morvo::Runtime::TStaticFactory<PluginHostUiTests::CStoredPluginValue,
                                               Morvo::Audio::PluginHost::IAudioPluginPropertyValue>;
template struct Morvo::Runtime::TStaticFactory<PluginHostUiTests::CStoredPluginValue,
                                               Morvo::DataModel::Objects::IDynamicPropertyValue>;

namespace PluginHostUiTests
{
namespace
{

using LoadPluginMapTest = MenuFixture;
using Entries = std::vector<std::pair<int, int>>;

constexpr const char* kNameFormat = "_OmbrelAudio_-[PluginName]-{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";
constexpr const char* kPluginFormat = "_OmbrelAudio_-[]-{1CB9A905-C305-400d-8779-1D74B17255AB}";
// The end of this string is the name that Offer gives to CopyObject, so the two have to change
// together.
constexpr const char* kMapFormat = "_OmbrelAudio_-[]-PluginParamsMap";

// The raw bytes of one clipboard format; empty when absent.
std::string Raw(const char* format)
{
    // The size of the buffer, not a zero byte, ends the string, so a terminating zero in the data
    // stays visible to the tests.
    std::unique_ptr<Morvo::Core::IConstBuffer> block(Morvo::System::GetClipboard()->GetData(format));
    return block ? std::string(static_cast<const char*>(block->GetData()), block->GetSize()) : std::string();
}

// Puts a plug-in, a raw name and a parameter list on the clipboard, as
// another instance would.
void Offer(const CStoredPluginValue& value, const std::string& name, const std::list<int>* params)
{
    Morvo::System::IClipboard* system = Morvo::System::GetClipboard();
    Morvo::Serialization::CObjectClipboard clipboard(system);
    clipboard.Clear();
    clipboard.CopyTypedObject(value, Morvo::Audio::PluginHost::IAudioPluginPropertyValue::InterfaceId,
                              nullptr);
    // Just the bytes of the string are written: std::string("Pad", 4) brings its terminating zero
    // along, while "Pad" ends up as three bytes without one.
    system->SetData(name.data(), static_cast<int>(name.size()), kNameFormat);
    if (params)
    {
        const Morvo::Serialization::TStdContainerSerializer<std::list<int>> payload(params, "item");
        clipboard.CopyObject(payload, "PluginParamsMap", nullptr);
    }
}

TEST_F(LoadPluginMapTest, MapAllStopsWhenTheControlsRunOut)
{
    Attributes attributes = FullAttributes();
    // Position 9 of the attributes is the control list, so this depends on the order in
    // FullAttributes. Two controls now face five parameters.
    attributes[9].second = "c0;c1";
    CLoadAudioPluginAction& action = Make(attributes);
    Put(CStoredPluginValue("Synth", 5));
    Menu(action, {"Params Map", "Map All Params"});
    // The first two parameters fill both rows; P2 to P4 go without, and the partial mapping is
    // kept.
    EXPECT_EQ(Table(), (Entries{{3, 0}, {3, 1}}));
    EXPECT_EQ(Text("message"), "Not enough controls for all parameters.");
    const std::string menu = Menu(action);
    EXPECT_NE(
        menu.find("[x] Params Map>{Map All Params|Learn Mode (Off)|Reset All Assignments|-|[x] P0 (Knob 0)|"
                  "[x] P1 ("),
        std::string::npos)
        << menu;
    EXPECT_NE(menu.find(")|P2|P3|P4}"), std::string::npos) << menu;

    // Without a message string the shortage is a warning box.
    attributes.erase(std::find_if(attributes.begin(), attributes.end(),
                                  [](const auto& a) { return a.first == "message_string_id"; }));
    CLoadAudioPluginAction& quiet = Make(attributes);
    action.Disconnect();
    Menu(quiet, {"Params Map", "Map All Params"}, "Not Enough Controls for All Parameters");
    ASSERT_EQ(Responder().message_boxes().size(), 1u);
    EXPECT_EQ(Responder().message_boxes()[0].text,
              "All parameters could not be mapped: not enough controls available.");
    EXPECT_EQ(Table(), (Entries{{3, 0}, {3, 1}}));
}

TEST_F(LoadPluginMapTest, ParameterItemsToggleAndResetLeavesOtherPlugins)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Put(CStoredPluginValue("Synth", 3));
    // Entry 3 has no control: its label names the slot.
    SetTable({{3, 0}, {5, 0}, {-1, -1}, {3, 1}});
    const std::string menu = Menu(action);
    // P0 is found in row 0 and P1 in row 3, while row 1, also parameter 0, belongs to slot 5 and
    // ticks nothing.
    EXPECT_NE(
        menu.find("[x] Params Map>{Map All Params|Learn Mode (Off)|Reset All Assignments|-|[x] P0 (Knob 0)|"
                  "[x] P1 (Assign # 3)|P2}"),
        std::string::npos)
        << menu;

    Menu(action, {"Params Map", "P0 (Knob 0)"});
    EXPECT_EQ(Table(), (Entries{{-1, -1}, {5, 0}, {-1, -1}, {3, 1}}));
    EXPECT_EQ(Text("n0"), "Free 0");
    EXPECT_EQ(Param("e0")->GetValue(), 0.0);
    // An unticked parameter takes the first free row: 0 and 2 are both free, and P2 lands in 0.
    Menu(action, {"Params Map", "P2"});
    EXPECT_EQ(Table(), (Entries{{3, 2}, {5, 0}, {-1, -1}, {3, 1}}));
    EXPECT_EQ(Text("n0"), "P2");

    Menu(action, {"Params Map", "Reset All Assignments"});
    EXPECT_EQ(Table(), (Entries{{-1, -1}, {5, 0}, {-1, -1}, {-1, -1}}));

    Menu(action, {"Params Map", "Learn Mode (Off)"});
    EXPECT_TRUE(action.IsLearnModeOn());
    EXPECT_NE(Menu(action).find("Params Map>{Map All Params|[x] Learn Mode (On)|"), std::string::npos);
    Menu(action, {"Params Map", "Learn Mode (On)"});
    EXPECT_FALSE(action.IsLearnModeOn());

    // No free control left: the box tells.
    SetTable({{5, 0}, {5, 1}, {5, 2}});
    Menu(action, {"Params Map", "P0"}, "Parameter Mapping Failed");
    ASSERT_EQ(Responder().message_boxes().size(), 1u);
    EXPECT_EQ(Responder().message_boxes()[0].text,
              "Could not map parameter: all controls are already assigned.");
}

TEST_F(LoadPluginMapTest, CopyWritesTheThreePayloads)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Put(CStoredPluginValue("Synth", 4));
    String("custom")->SetValue("Lead");
    Menu(action, {"Copy"});
    // Length 5 takes in the terminating zero, which is part of the name payload.
    EXPECT_EQ(Raw(kNameFormat), std::string("Lead", 5));
    // No row names slot 3 yet, so no map is written and Paste with Map stays greyed below.
    EXPECT_EQ(Raw(kMapFormat), "");
    EXPECT_NE(Raw(kPluginFormat).find(CStoredPluginValue::ClassId), std::string::npos);
    EXPECT_NE(Menu(action).find("|Paste|~Paste with Map|"), std::string::npos);

    SetTable({{3, 2}, {4, 0}, {3, 1}});
    Menu(action, {"Copy"});
    const std::string map = Raw(kMapFormat);
    // The map holds parameter indexes in row order, with other slots' rows left out: rows {3, 2},
    // {4, 0}, {3, 1} give the two items 2 and 1.
    for (const char* key : {"itemCount=\"2\"", "item0=\"2\"", "item1=\"1\""})
        EXPECT_NE(map.find(key), std::string::npos) << key << " in " << map;
    EXPECT_NE(Menu(action).find("|Paste|Paste with Map|"), std::string::npos);
}

TEST_F(LoadPluginMapTest, CutThenPasteBringsThePluginItsNameAndMapBack)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Put(CStoredPluginValue("Synth", 4));
    String("custom")->SetValue("Lead");
    SetTable({{3, 2}, {4, 0}});
    // Cutting empties the slot and frees its row, but the copied map still has parameter 2 for the
    // paste below.
    Menu(action, {"Cut"});
    EXPECT_FALSE(action.IsPluginLoaded());
    EXPECT_EQ(Table(), (Entries{{-1, -1}, {4, 0}}));

    Menu(action, {"Paste with Map"});
    ASSERT_TRUE(action.IsPluginLoaded());
    EXPECT_EQ(Text("custom"), "Lead");
    EXPECT_EQ(Text("name"), "Lead");
    EXPECT_EQ(Table(), (Entries{{3, 2}, {4, 0}}));

    // A plain paste drops this plug-in's mapping.
    Menu(action, {"Paste"});
    EXPECT_TRUE(action.IsPluginLoaded());
    EXPECT_EQ(Table(), (Entries{{-1, -1}, {4, 0}}));
}

TEST_F(LoadPluginMapTest, PastedPayloadsAreCheckedBeforeUse)
{
    struct Case
    {
        const char* name;
        std::string rawName;
        std::list<int> params;
        std::string customName;
        Entries table;
        bool box;
    };
    // A refused map leaves the table with no rows at all, even for {0, 9}, where 0 alone would be
    // valid: the list is taken whole or not at all. The plug-in and its name are pasted anyway. In
    // {1, 1} the first 1 takes row 0 and the second frees it again, which leaves one row of {-1,
    // -1} instead of none. The plug-in has three parameters, so 0 to 2 are in range.
    const std::vector<Case> cases = {
        {"a parameter named twice is mapped, then unmapped",
         std::string("Pad", 4),
         {1, 1},
         "Pad",
         {{-1, -1}},
         false},
        {"a name without its zero", "Pad", {0}, "Pad", {{3, 0}}, false},
        {"a name past 1024 bytes", std::string(5000, 'x'), {0}, std::string(1024, 'x'), {{3, 0}}, false},
        {"an index beyond the plug-in", std::string("Pad", 4), {0, 9}, "Pad", {}, true},
        {"a negative index", std::string("Pad", 4), {-1}, "Pad", {}, true},
        {"a map too long", std::string("Pad", 4), std::list<int>(4097, 0), "Pad", {}, true},
    };
    CLoadAudioPluginAction& action = Make(FullAttributes());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table and the list of boxes outlive a case, so the table is emptied and new boxes
        // are counted from here.
        SetTable({});
        Offer(CStoredPluginValue("Pad", 3), c.rawName, &c.params);
        const size_t boxes = Responder().message_boxes().size();
        Menu(action, {"Paste with Map"}, c.box ? "Incomplete Parameter Mapping" : nullptr);
        EXPECT_TRUE(action.IsPluginLoaded());
        EXPECT_EQ(Text("custom"), c.customName);
        EXPECT_EQ(Table(), c.table);
        EXPECT_EQ(Responder().message_boxes().size(), boxes + (c.box ? 1u : 0u));
    }
}

TEST_F(LoadPluginMapTest, ForeignClipboardDataPastesNothing)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Put(CStoredPluginValue("Synth", 2));
    Morvo::System::IClipboard* system = Morvo::System::GetClipboard();
    system->Clear();
    // Plug-in data cut off in the middle of a tag: the paste has to fail and leave Synth in the
    // slot.
    const std::string junk = "<ClipboardData DataType=\"{2D6F1B7A-94C3-4E0B-8A15-C7E3D9F20B64}\"><Data name=";
    system->SetData(junk.data(), static_cast<int>(junk.size()), kPluginFormat);
    EXPECT_FALSE(action.PastePlugin());
    EXPECT_EQ(Text("name"), "Synth");
    system->Clear();
    system->SetData("text", 5, "UTF8_STRING");
    EXPECT_FALSE(action.PastePlugin());
    EXPECT_NE(Menu(action).find("|~Paste|~Paste with Map|"), std::string::npos);
}

} // namespace
} // namespace PluginHostUiTests
