/*
 * Tests how the host lists and creates plug-ins from module files, and how its callback answers
 * them. Enumeration and creation run against the configurable test module and against files that
 * must be refused. The callback is called first without an effect, where it gives fixed defaults,
 * and then through an open adapter, where the answers and side effects come from that adapter's
 * processor, parameters and editor. Module settings precede Create(), since most are read only
 * when the entry point runs.
 */
#include "TestFxAdapter.h"
#include "pluginhost/vst2/VSTHostCallback.h"

#include <string>

namespace Vst2Tests
{

using Morvo::Audio::VSTHost::CreateVSTPluginAdapter;
using Morvo::Audio::VSTHost::EnumerateVSTPlugins;
using Morvo::Audio::VSTHost::VSTHostCallback;

using VSTModulesTest = CTestFxAdapterTest;

TEST_F(VSTModulesTest, ShellListsItsPluginsWithoutOpeningAny)
{
    fx.testfx_set_shell(1);
    const auto entries = EnumerateVSTPlugins(VST2_TESTFX_MODULE);
    ASSERT_EQ(entries.size(), 3u);
    // The second ID the shell hands out, listed in the order in which the module gives them.
    EXPECT_EQ(entries[1].pluginID, 0x53683032);
    EXPECT_STREQ(entries[1].name, "Shell Two");
    // Listing needs the entry point and the shell queries only, but the effect must still be
    // closed once to free it.
    EXPECT_TRUE(fx.Calls(kTestFxDispatcher, Abi::effOpen).empty());
    EXPECT_EQ(fx.Calls(kTestFxDispatcher, Abi::effClose).size(), 1u);

    auto* adapter = CreateVSTPluginAdapter(VST2_TESTFX_MODULE, 0x53683032);
    ASSERT_NE(adapter, nullptr);
    // The wanted ID is on offer while the entry point runs, which is how a shell learns which
    // plug-in to make.
    EXPECT_EQ(fx.testfx_entry_current_id(), 0x53683032);
    // Once creation is over the host answers 0 again, so a later entry call cannot pick up a stale
    // ID.
    EXPECT_EQ(fx.testfx_host(Abi::audioMasterCurrentId, 0, 0, nullptr, 0.0f), 0);
    delete adapter;
}

TEST_F(VSTModulesTest, ShellListsEndEvenWhenTheModuleDoesNot)
{
    fx.testfx_set_shell(2);
    // This shell returns a new ID on every query, so only the host's own limit of 10000 ends the
    // list.
    EXPECT_EQ(EnumerateVSTPlugins(VST2_TESTFX_MODULE).size(), 10000u);
    fx.testfx_set_shell(3);
    // Here the IDs run Sh01, Sh02, Sh01, and the first repeated ID ends the list at two.
    EXPECT_EQ(EnumerateVSTPlugins(VST2_TESTFX_MODULE).size(), 2u);
}

TEST_F(VSTModulesTest, PlainModuleListsOneOpenedPluginNamedAfterTheFile)
{
    const auto entries = EnumerateVSTPlugins(VST2_TESTFX_MODULE);
    ASSERT_EQ(entries.size(), 1u);
    // A plain module is listed with ID 0, not with the unique ID in its record.
    EXPECT_EQ(entries[0].pluginID, 0);
    // The name comes from the file, although the effect calls itself "TestFx".
    EXPECT_STREQ(entries[0].name, "testfx_vst2");
    EXPECT_EQ(fx.Calls(kTestFxDispatcher, Abi::effOpen).size(), 1u);
}

TEST(VSTBadModulesTest, AreRefused)
{
    // The first four load as libraries and fail at a later check; the others are not loadable
    // plug-in modules at all.
    for (const char* path : {VST2_BAD_NOENTRY_MODULE, VST2_BAD_NULL_MODULE, VST2_BAD_MAGIC_MODULE,
                             VST2_BAD_NOREPLACING_MODULE, "/nonexistent/module.so", "/etc/hostname", ""})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(CreateVSTPluginAdapter(path, 0), nullptr);
        EXPECT_TRUE(EnumerateVSTPlugins(path).empty());
    }
}

TEST(VSTHostCallbackTest, AnswersWithoutAnAdapter)
{
    struct Case
    {
        int opcode;
        intptr_t answer;
    };
    // With no effect to ask, the rate and block size fall back to 44100 and 512, and an unknown
    // opcode such as 99 gets 0.
    for (const Case& c : {Case{Abi::audioMasterVersion, 2400}, Case{Abi::audioMasterGetVendorVersion, 1000},
                          Case{Abi::audioMasterGetLanguage, 1}, Case{Abi::audioMasterGetSampleRate, 44100},
                          Case{Abi::audioMasterGetBlockSize, 512}, Case{Abi::audioMasterGetTime, 0},
                          Case{Abi::audioMasterSizeWindow, 1}, Case{Abi::audioMasterCurrentId, 0},
                          Case{Abi::audioMasterProcessEvents, 0}, Case{99, 0}})
        EXPECT_EQ(VSTHostCallback(nullptr, c.opcode, 0, 0, nullptr, 0.0f), c.answer) << c.opcode;

    char text[64];
    // Filling the buffer first shows that the callback writes the terminator itself.
    std::memset(text, 'x', sizeof text);
    VSTHostCallback(nullptr, Abi::audioMasterGetVendorString, 0, 0, text, 0.0f);
    EXPECT_STREQ(text, "Ombrel Audio");
    VSTHostCallback(nullptr, Abi::audioMasterGetProductString, 0, 0, text, 0.0f);
    EXPECT_STREQ(text, "Ombrel's VST Host");

    for (const char* canDo : {"sizeWindow", "sendVstEvents", "sendVstMidiEvent", "receiveVstMidiEvent",
                              "receiveVstEvents", "shellCategory", "sendVstTimeInfo"})
        EXPECT_EQ(VSTHostCallback(nullptr, Abi::audioMasterCanDo, 0, 0, const_cast<char*>(canDo), 0.0f), 1)
            << canDo;
    // The comparison is case-sensitive: "sizeWindow" is accepted above and "SizeWindow" is not.
    for (const char* canDo : {"SizeWindow", "openFileSelector", ""})
        EXPECT_EQ(VSTHostCallback(nullptr, Abi::audioMasterCanDo, 0, 0, const_cast<char*>(canDo), 0.0f), 0)
            << canDo;
    EXPECT_EQ(VSTHostCallback(nullptr, Abi::audioMasterCanDo, 0, 0, nullptr, 0.0f), 0);
}

using VSTHostCallbackAdapterTest = CTestFxAdapterTest;

TEST_F(VSTHostCallbackAdapterTest, AnswersForTheAdapter)
{
    Create();
    // Before Initialize the adapter reports 1024, not the 512 given when there is no adapter.
    EXPECT_EQ(fx.testfx_host(Abi::audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 1024);
    Morvo::Audio::DSP::CProcessSettings settings;
    settings.maxBlockSize = 256;
    Processor().Initialize(48000.0, settings);
    EXPECT_EQ(fx.testfx_host(Abi::audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 256);
    EXPECT_EQ(fx.testfx_host(Abi::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 48000);
    // The plug-in receives the address of the processor's own time record, so the pointers must be
    // equal.
    EXPECT_EQ(fx.testfx_get_time(0), &Processor().GetTimeInfo());
}

TEST_F(VSTHostCallbackAdapterTest, ParameterReportsStayInsideTheParameters)
{
    fx.testfx_set_param_count(2);
    Create();
    auto& params = Processor().GetParamsAdapter();
    CCountingListener changed0, changed1, begun;
    params.Get(0).GetValueChangedEvent()->AddListener(&changed0);
    params.Get(1).GetValueChangedEvent()->AddListener(&changed1);
    params.Get(1).GetBeginCaptureEvent()->AddListener(&begun);
    fx.testfx_automate(0, 0.5f);
    // With two parameters the valid indices are 0 and 1, so 2 and -1 test both edges. The module
    // passes them on unchecked.
    fx.testfx_automate(2, 0.5f);
    fx.testfx_automate(-1, 0.5f);
    fx.testfx_begin_edit(1);
    EXPECT_EQ(changed0.count, 1);
    EXPECT_EQ(changed1.count, 0);
    EXPECT_EQ(begun.count, 1);
    // The capture lasts from the begin report to the matching end report.
    EXPECT_TRUE(params.Get(1).IsCapturing());
    fx.testfx_end_edit(1);
    EXPECT_FALSE(params.Get(1).IsCapturing());
    // The listeners are locals and must be detached before they go out of scope.
    params.Get(0).GetValueChangedEvent()->RemoveListener(&changed0);
    params.Get(1).GetValueChangedEvent()->RemoveListener(&changed1);
    params.Get(1).GetBeginCaptureEvent()->RemoveListener(&begun);
}

TEST_F(VSTHostCallbackAdapterTest, EditorTakesTheSizeThePluginAnnounces)
{
    fx.testfx_set_flags(Abi::effFlagsCanReplacing | Abi::effFlagsHasEditor);
    auto& plugin = Create();
    auto* editor = plugin.GetEditorAdapter();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(plugin.GetEditor(), editor);
    EXPECT_EQ(fx.testfx_size_window(300, 200), 1);
    // An announced size makes polling the plug-in for its rectangle unnecessary.
    EXPECT_FALSE(editor->IsPollingSize());
    EXPECT_EQ(editor->GetSize().width, 300);
}

TEST_F(VSTHostCallbackAdapterTest, EditorNeedingANativeParentIsNotUsedHeadless)
{
    fx.testfx_set_flags(Abi::effFlagsCanReplacing | Abi::effFlagsHasEditor);
    // This overrides the module's default answer of 1, because the last entry for a text wins.
    fx.testfx_set_can_do("morvoOpaqueParentWindow", 0);
    auto& plugin = Create();
    EXPECT_EQ(plugin.GetEditor(), nullptr);
    // It still follows the sizes the plug-in announces.
    ASSERT_NE(plugin.GetEditorAdapter(), nullptr);
    EXPECT_FALSE(plugin.GetEditorAdapter()->TakesOpaqueParent());
}

} // namespace Vst2Tests
