/*
 * Checks the adapter that turns a VST 2 effect into the host's plug-in interface. Each test sets
 * up the test module through fx, lets Create build the adapter over that same module, then looks
 * both at what the adapter reports and at the calls the module logged. Set-up such as flags, names
 * and program counts comes before Create. Create clears the log, so the counts cover just what the
 * test itself triggers. The state tests write to a memory object, alter single keys and read it
 * back.
 */
#include "TestFxAdapter.h"
#include "core/serialization/CMemDataObject.h"

namespace Vst2Tests
{

using Morvo::Serialization::CMemDataObject;

using CVSTPluginAdapterTest = CTestFxAdapterTest;

TEST_F(CVSTPluginAdapterTest, DescribesThePlugin)
{
    struct Case
    {
        int category;
        int flags;
        const char* name;
        int expectedCategory;
        const char* expectedName;
    };
    for (const Case& c :
         {Case{Abi::kPlugCategEffect, 0, "Echo", 2, "Echo"},
          Case{Abi::kPlugCategEffect, Abi::effFlagsIsSynth, "", 10, "testfx_vst2"},
          Case{Abi::kPlugCategRoomFx, 0, "Room", 7, "Room"}, Case{Abi::kPlugCategShell, 0, "Odd", 14, "Odd"}})
    {
        // The module's set-up outlasts an adapter, so a case starts from a reset; otherwise the
        // names and flags of the case before would carry over.
        fx.testfx_reset();
        fx.testfx_set_category(c.category);
        fx.testfx_set_flags(Abi::effFlagsCanReplacing | c.flags);
        fx.testfx_set_names(c.name, "Maker", "Product");
        fx.testfx_set_programs(3);
        auto& plugin = Create();
        EXPECT_EQ(plugin.GetInfo().GetCategory(), c.expectedCategory);
        EXPECT_STREQ(plugin.GetInfo().GetName(), c.expectedName);
        EXPECT_STREQ(plugin.GetInfo().GetManufacturer(), "Maker");
        EXPECT_STREQ(plugin.GetInfo().GetComment(), "Product");
        ASSERT_EQ(plugin.GetPresets().GetCount(), 3);
        EXPECT_STREQ(plugin.GetPresets().Get(2).GetName(), "Program 2");
        EXPECT_EQ(plugin.GetEditor(), nullptr);
    }
}

TEST_F(CVSTPluginAdapterTest, TearDownDetachesBeforeClosing)
{
    auto& plugin = Create();
    Abi::AEffect* effect = plugin.GetEffect();
    // The effect's reserved field carries the adapter's address while the adapter lives.
    EXPECT_EQ(effect->resvd1, reinterpret_cast<intptr_t>(&plugin));
    adapter.reset();
    // The log can still be read here because fx holds its own handle on the module, which stays
    // loaded without the adapter.
    EXPECT_EQ(fx.Calls(kTestFxDispatcher, Abi::effClose).size(), 1u);
    // The plug-in is gone: its callback reaches no adapter any more.
    EXPECT_EQ(fx.testfx_host(Abi::audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(CVSTPluginAdapterTest, ParameterStateReadsEveryParameterPresent)
{
    fx.testfx_set_param_count(4);
    fx.testfx_set_programs(2);
    auto& plugin = Create();
    CMemDataObject state;
    ASSERT_TRUE(plugin.SerializeTo(state));
    for (const char* key : {"version", "bypassed", "uniqueID", "p0", "p3", "programNumber", "programName"})
        EXPECT_TRUE(state.HasValue(key)) << key;
    EXPECT_FALSE(state.HasValue("chunk"));

    for (int i = 0; i < 4; ++i)
        state.WriteDouble(("p" + std::to_string(i)).c_str(), 0.25 * (i + 1));
    // With p2 gone the read reports failure but still applies the rest: p0, p1 and p3 make three
    // setParameter calls, and p2 keeps 0.0 instead of the 0.75 written above.
    state.RemoveValue("p2");
    state.WriteInt("programNumber", 1);
    state.WriteString("programName", "Loud");
    EXPECT_FALSE(plugin.DeSerializeFrom(state));
    EXPECT_FLOAT_EQ(fx.testfx_get_param_value(0), 0.25f);
    EXPECT_FLOAT_EQ(fx.testfx_get_param_value(2), 0.0f);
    EXPECT_FLOAT_EQ(fx.testfx_get_param_value(3), 1.0f);
    EXPECT_EQ(fx.Calls(kTestFxSetParameter).size(), 3u);
    EXPECT_STREQ(plugin.GetPresets().Get(1).GetName(), "Loud");
}

TEST_F(CVSTPluginAdapterTest, ForeignStateStopsAfterTheBypass)
{
    auto& plugin = Create();
    CMemDataObject state;
    plugin.SerializeTo(state);
    // The ID no longer matches the plug-in's. The bypass is applied before that check, the
    // parameters after it, so p0 never arrives.
    state.WriteInt("uniqueID", 1234);
    state.WriteBool("bypassed", true);
    state.WriteDouble("p0", 0.5);
    EXPECT_FALSE(plugin.DeSerializeFrom(state));
    EXPECT_TRUE(plugin.GetProcessor()->IsBypassed());
    EXPECT_TRUE(fx.Calls(kTestFxSetParameter).empty());
}

TEST_F(CVSTPluginAdapterTest, ChunkStates)
{
    fx.testfx_set_flags(Abi::effFlagsCanReplacing | Abi::effFlagsProgramChunks);
    fx.testfx_set_programs(2);
    auto& plugin = Create();
    // A plug-in without a chunk to give: nothing is stored and the write
    // says so.
    CMemDataObject empty;
    EXPECT_FALSE(plugin.SerializeTo(empty));
    EXPECT_FALSE(empty.HasValue("chunk"));

    const char bank[] = "bank-bytes";
    fx.testfx_set_chunk(bank, sizeof bank);
    CMemDataObject state;
    ASSERT_TRUE(plugin.SerializeTo(state));
    EXPECT_FALSE(state.HasValue("p0"));

    struct Case
    {
        int version;
        int chunkIndex;
        size_t programCalls;
    };
    // Version 1 sends the chunk with index 1, a single program in VST 2, and selects no program.
    // Version 2 sends index 0, the whole bank, and then sets the program and its name once.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 0, 1}})
    {
        SCOPED_TRACE(c.version);
        fx.testfx_log_clear();
        state.WriteInt("version", c.version);
        EXPECT_TRUE(plugin.DeSerializeFrom(state));
        const auto chunks = fx.Calls(kTestFxDispatcher, Abi::effSetChunk);
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].index, c.chunkIndex);
        // The size is 11: ten characters and the terminating zero, which also lets the received
        // bytes be compared as a string.
        EXPECT_EQ(chunks[0].value, static_cast<intptr_t>(sizeof bank));
        EXPECT_EQ(fx.Calls(kTestFxDispatcher, Abi::effSetProgram).size(), c.programCalls);
        EXPECT_EQ(fx.Calls(kTestFxDispatcher, Abi::effSetProgramName).size(), c.programCalls);
    }
    char received[32] = {};
    EXPECT_EQ(fx.testfx_get_set_chunk(received, sizeof received), static_cast<int>(sizeof bank));
    EXPECT_STREQ(received, bank);
}

} // namespace Vst2Tests
