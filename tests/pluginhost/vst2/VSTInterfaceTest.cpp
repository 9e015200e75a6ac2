/*
 * Exercises the VST 2 binary interface directly, with a loaded test module on one side and the
 * host's ABI types on the other. The fixture tests configure the module through fx first and call
 * Load() afterwards, because the module copies its settings into the AEffect record when its entry
 * point runs. They then compare record fields, fetch texts or process a block. The last test opens
 * separate, deliberately faulty modules and walks the same loading steps by hand.
 */
#include "TestFxHost.h"

#include <string>

namespace Vst2Tests
{
namespace
{

using CVSTInterfaceTest = CTestFxHost;

// Each setting differs from the module's default, so a field read at a wrong offset is unlikely to
// match by chance.
TEST_F(CVSTInterfaceTest, ModuleRecordReadsBackThroughTheHostTypes)
{
    fx.testfx_set_io(3, 4);
    fx.testfx_set_flags(Abi::effFlagsHasEditor | Abi::effFlagsCanReplacing | Abi::effFlagsProgramChunks);
    fx.testfx_set_unique_id(0x41424344);
    fx.testfx_set_param_count(5);
    fx.testfx_set_programs(3);
    fx.testfx_set_latency(77);
    Abi::AEffect* e = Load();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, Abi::kEffectMagic);
    EXPECT_EQ(e->numInputs, 3);
    EXPECT_EQ(e->numOutputs, 4);
    EXPECT_EQ(e->numParams, 5);
    EXPECT_EQ(e->numPrograms, 3);
    EXPECT_EQ(e->flags, Abi::effFlagsHasEditor | Abi::effFlagsCanReplacing | Abi::effFlagsProgramChunks);
    EXPECT_EQ(e->uniqueID, 0x41424344);
    EXPECT_EQ(e->initialDelay, 77);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(e->resvd1, 0);
}

TEST_F(CVSTInterfaceTest, TextsWithoutTerminatorAreCutAtTheBufferEnd)
{
    // The module writes 256 of these 300 bytes and no terminator.
    fx.testfx_set_param_text(0, 0, std::string(300, 'n').c_str());
    fx.testfx_set_param_text(0, 1, "dB");
    Abi::AEffect* e = Load();
    char buffer[Abi::kVstTextBufferSize];
    Abi::GetText(e, Abi::effGetParamName, 0, buffer);
    // The last of the 256 bytes has to give way to the terminator, which leaves 255 characters.
    EXPECT_EQ(std::string(buffer), std::string(255, 'n'));
    Abi::GetText(e, Abi::effGetParamLabel, 0, buffer);
    EXPECT_STREQ(buffer, "dB");
    // Null effects answer nothing.
    Abi::GetText(nullptr, Abi::effGetParamName, 0, buffer);
    // The buffer held "dB" before, so an empty string proves that the null effect cleared it.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Abi::Dispatch(nullptr, Abi::effGetTailSize), 0);
}

TEST_F(CVSTInterfaceTest, ProcessReplacingAppliesGainsAndEchoesMidi)
{
    Abi::AEffect* e = Load();
    float in0[4] = {1, 2, 3, 4}, in1[4] = {1, 1, 1, 1}, out0[4] = {}, out1[4] = {};
    float* ins[2] = {in0, in1};
    float* outs[2] = {out0, out1};
    Abi::VstMidiEvent note{};
    note.type = Abi::kVstMidiType;
    note.byteSize = sizeof note;
    note.deltaFrames = 2;
    note.midiData[0] = static_cast<char>(0x90);
    Abi::VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<Abi::VstEvent*>(&note);
    // The module stores the event and sends it back only at the end of the next processReplacing.
    Abi::Dispatch(e, Abi::effProcessEvents, 0, 0, &events);
    e->processReplacing(e, ins, outs, 4);
    // Gains default to 1, so 4 * 1 comes out unchanged.
    EXPECT_EQ(out0[3], 4.0f);
    EXPECT_EQ(out1[0], 1.0f);
    ASSERT_EQ(HostCalls(Abi::audioMasterProcessEvents).size(), 1u);
}

TEST(CVSTBadModulesTest, EachFaultShowsAtTheEntry)
{
    struct Case
    {
        const char* path;
        bool hasEntry;
        bool returnsEffect;
        bool magicOk;
    };
    // Each row gets one step further than the row before: no entry, no effect, wrong magic, no
    // processReplacing.
    const Case cases[] = {
        {VST2_BAD_NOENTRY_MODULE, false, false, false},
        {VST2_BAD_NULL_MODULE, true, false, false},
        {VST2_BAD_MAGIC_MODULE, true, true, false},
        {VST2_BAD_NOREPLACING_MODULE, true, true, true},
    };
    for (const Case& c : cases)
    {
        void* module = dlopen(c.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto entry = reinterpret_cast<Abi::VSTPluginMainProc>(dlsym(module, "VSTPluginMain"));
        EXPECT_EQ(entry != nullptr, c.hasEntry) << c.path;
        Abi::AEffect* e = entry ? entry(&CTestFxHost::Callback) : nullptr;
        EXPECT_EQ(e != nullptr, c.returnsEffect) << c.path;
        if (e)
        {
            EXPECT_EQ(e->magic == Abi::kEffectMagic, c.magicOk) << c.path;
            if (c.magicOk)
            {
                // The one module with a valid magic is the one whose fault is the missing
                // function.
                EXPECT_EQ(e->processReplacing, nullptr) << c.path;
            }
        }
        // The effects are static objects inside the module, so they are not deleted, and e dangles
        // after this call.
        dlclose(module);
    }
}

} // namespace
} // namespace Vst2Tests
