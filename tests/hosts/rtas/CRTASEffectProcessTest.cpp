/*
 * Drives plug-in instances through the host's function table, as a host would, and checks both
 * what that table returns and the state of the process object behind the instance. Tests without a
 * CFakeProductScope run against the product itself; the others put a configurable fake in its
 * place, whose static fields record how the effect was initialised. Control numbers start at 1 and
 * parameter indices at 0, so control n belongs to parameter n - 1 throughout. LastProcess() has to
 * be called after the Create() whose process is wanted.
 */
#include "RTASFakes.h"

#include "hosts/rtas/CRTASParamAdapter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace RTASTests;

namespace
{

// Bypass is counted in: control 1 and 88 others, which gives 88 entries in the controls chunk and
// 12 pages in the page table.
constexpr int kProductControls = 89;

// At most 31 characters are asked for, so the zeroed buffer keeps room for the terminator even
// when a name uses the full length.
std::string ControlName(const CKitHost& host, RTKInstance* instance, int32_t number)
{
    char name[32] = {};
    host.api->controlName(instance, number, 31, name);
    return name;
}

// A failed call is reported but does not end the test; the caller then gets whatever L holds,
// which is 0 unless the host wrote to it.
int32_t ControlValue(const CKitHost& host, RTKInstance* instance, int32_t number)
{
    int32_t L = 0;
    EXPECT_EQ(host.api->getControlValue(instance, number, &L), RTK_OK);
    return L;
}

// Copies the resource into 16-bit words, because the host table gives out only a pointer and a
// size in bytes. If where is given it receives that pointer itself, so that a caller can tell
// whether two calls led to the same memory.
std::vector<uint16_t> PageTable(const CKitHost& host, RTKInstance* instance, const void** where = nullptr)
{
    const void* data = nullptr;
    uint32_t bytes = 0;
    EXPECT_EQ(host.api->getResource(instance, RTASKit::MakeFourCC('P', 'c', 'T', 'L'), &data, &bytes), RTK_OK);
    if (where)
        *where = data;
    const auto* values = static_cast<const uint16_t*>(data);
    return std::vector<uint16_t>(values, values + bytes / sizeof(uint16_t));
}

// 16, pages, pages x 16, each page the next eight numbers and eight zeros,
// then two zeros.
std::vector<uint16_t> ExpectedPageTable(int controls)
{
    // Rounds up, so a partly filled page still counts: 89 controls give 96 / 8 = 12 pages, 17 give
    // 24 / 8 = 3.
    const int pages = (controls + 7) / 8;
    std::vector<uint16_t> table = {16, uint16_t(pages), uint16_t(pages * 16)};
    // The last page runs out of controls early: with 17 of them, page 2 holds 17 in its first
    // entry and zeros in the other 15.
    for (int page = 0; page < pages; ++page)
        for (int e = 0; e < 16; ++e)
            table.push_back(e < 8 && page * 8 + e < controls ? uint16_t(page * 8 + e + 1) : 0);
    table.insert(table.end(), {0, 0});
    return table;
}

// Gives each test a fresh host with one stereo instance of the product. The constructor checks
// nothing; only the first test asserts that both pointers are set, the others use them directly.
class RealPluginTest : public ::testing::Test
{
protected:
    RealPluginTest() : instance(host.Create(1)), process(LastProcess()) {}

    // The declaration order matters: members are initialised from top to bottom, so the host
    // exists before Create() runs and the instance exists before LastProcess() is asked for its
    // process.
    CKitHost host;
    RTKInstance* instance;
    MorvoExt::RTASPlugin::CRTASEffectProcess* process;
};

} // namespace

TEST_F(RealPluginTest, ControlsAreBypassThenEveryParameter)
{
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(process, nullptr);
    ASSERT_EQ(host.api->controlCount(instance), kProductControls);
    RTKControlInfo info{};
    ASSERT_EQ(host.api->controlInfo(instance, 1, &info), RTK_OK);
    // Bypass carries a four-character id, while the controls from 2 on use their own number as the
    // id.
    EXPECT_EQ(info.id, RTASKit::MakeFourCC('b', 'y', 'p', 'a'));
    EXPECT_EQ(info.masterBypass, 1);
    // Bypass stays out of the controls chunk, which is why the chunk starts at control 2.
    EXPECT_EQ(info.inControlsChunk, 0);
    EXPECT_EQ(ControlName(host, instance, 1), "Bypass");
    const auto& params = process->GetPlugin().GetInputParamsInfo();
    ASSERT_EQ(params.GetCount(), kProductControls);
    EXPECT_STREQ(params.Get(0).GetName(), "Bypass");
    for (int n = 2; n <= kProductControls; ++n) {
        ASSERT_EQ(host.api->controlInfo(instance, n, &info), RTK_OK);
        EXPECT_EQ(info.id, RTASKit::FourCC(n));
        EXPECT_EQ(info.inControlsChunk, 1) << n;
        // Defaults after initialisation.
        const auto& adapter = process->GetInputAdapters().GetItem(n - 1);
        // The default is converted by the parameter's own adapter, so the comparison is between
        // integers in the host's range and needs no tolerance.
        EXPECT_EQ(ControlValue(host, instance, n), adapter.ToHostValue(params.Get(n - 1).GetDefault())) << n;
    }
}

TEST_F(RealPluginTest, ControlsChunkHoldsControlsTwoToTheLast)
{
    uint32_t size = 0;
    // The size is queried first because getChunk fills a buffer that the caller has allocated.
    ASSERT_EQ(host.api->chunkSize(instance, RTASKit::kControlsChunkId, &size), RTK_OK);
    std::vector<uint8_t> chunk(size);
    ASSERT_EQ(host.api->getChunk(instance, RTASKit::kControlsChunkId, chunk.data(), size), RTK_OK);
    uint32_t count = 0;
    // After the header come a 32-bit count and then 8 bytes for each control, the first four being
    // its id. memcpy reads them without relying on the alignment of the byte buffer.
    std::memcpy(&count, chunk.data() + RTK_CHUNK_HEADER_SIZE, 4);
    ASSERT_EQ(count, uint32_t(kProductControls - 1));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        std::memcpy(&id, chunk.data() + RTK_CHUNK_HEADER_SIZE + 4 + 8 * i, 4);
        // Entry 0 is control 2 and entry 87 is control 89, so the order is checked along with the
        // ids.
        EXPECT_EQ(id, i + 2);
    }
}

TEST_F(RealPluginTest, ControlOneIsTheBypassParameter)
{
    auto& bypass = process->GetInputAdapters().GetItem(0);
    // The two ends of the host's range are the on and off positions: INT32_MAX must arrive as 1.0
    // and INT32_MIN as 0.0.
    ASSERT_EQ(host.api->setControlValue(instance, 1, INT32_MAX), RTK_OK);
    EXPECT_TRUE(process->IsBypassed());
    EXPECT_EQ(bypass.GetValue(), 1.0);
    ASSERT_EQ(host.api->setControlValue(instance, 1, INT32_MIN), RTK_OK);
    EXPECT_FALSE(process->IsBypassed());
    EXPECT_EQ(bypass.GetValue(), 0.0);
    // And the other way: the plug-in's edit reaches the kit's bypass.
    bypass.SetValue(1.0);
    EXPECT_TRUE(process->IsBypassed());
}

TEST_F(RealPluginTest, ControlsReachTheirParametersBothWays)
{
    // Index i is the parameter and i + 1 its control, so this samples controls 2, 3, 41 and the
    // last one, 89.
    for (const int i : {1, 2, 40, kProductControls - 1}) {
        auto& adapter = process->GetInputAdapters().GetItem(i);
        const int32_t L = adapter.ToHostValue(adapter.GetInfo().GetMax());
        ASSERT_EQ(host.api->setControlValue(instance, i + 1, L), RTK_OK);
        // Host to plug-in is checked with the maximum and plug-in to host with the minimum, so the
        // second check cannot pass on the value left by the first.
        EXPECT_EQ(adapter.GetHostValue(), L) << i;
        const double min = adapter.GetInfo().GetMin();
        adapter.SetValue(min);
        EXPECT_EQ(ControlValue(host, instance, i + 1), adapter.ToHostValue(min)) << i;
    }
}

TEST_F(RealPluginTest, HostSetReachesTheNextChangeCollection)
{
    auto& plugin = process->GetPlugin();
    // Changes still pending from the start are collected and committed first. Otherwise the later
    // check could succeed because of them and say nothing about the host's set.
    if (plugin.GetPropertyChanges(64))
        plugin.CommitPropertyChanges();
    auto& drive = process->GetInputAdapters().GetItem(1);
    ASSERT_EQ(host.api->setControlValue(instance, 2, drive.ToHostValue(drive.GetInfo().GetMax())), RTK_OK);
    EXPECT_NE(plugin.GetPropertyChanges(64), nullptr);
    plugin.CommitPropertyChanges();
}

TEST_F(RealPluginTest, PageTableIsBuiltOnce)
{
    const void* first = nullptr;
    const void* second = nullptr;
    const std::vector<uint16_t> table = PageTable(host, instance, &first);
    EXPECT_EQ(table, ExpectedPageTable(kProductControls));
    EXPECT_EQ(table[1], 12);
    EXPECT_EQ(PageTable(host, instance, &second), table);
    // Equal contents alone would also fit a table rebuilt for each call; the same address shows
    // that the first one is handed out again.
    EXPECT_EQ(first, second);
    const void* data = nullptr;
    uint32_t bytes = 0;
    // The page table is served on request, but an id without a resource must give this error and
    // not an empty success.
    EXPECT_EQ(host.api->getResource(instance, RTASKit::MakeFourCC('S', 't', 'r', '#'), &data, &bytes),
              RTK_ERR_NO_RESOURCE);
}

TEST(CRTASEffectProcessTest, PageTableOfSeventeenControls)
{
    SFakeEffectSetup setup;
    // 15 inputs and one output make 16 parameters, yet 17 controls are expected, so one control
    // comes on top of them. Seventeen is also one more than two full pages hold, which forces a
    // third page with a single entry.
    setup.inputParams = 15;
    setup.outputParams = 1;
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(host.api->controlCount(instance), 17);
    // 3 header words, 3 pages of 16 and 2 closing zeros: 53 words in all.
    const std::vector<uint16_t> expected = {16, 3,  48, 1, 2, 3, 4, 5, 6,  7,  8,  0,  0,  0,  0, 0, 0, 0, 0,
                                            9,  10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0, 0, 0, 0, 0, 17, 0,
                                            0,  0,  0,  0,  0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(PageTable(host, instance), expected);
    // The output's control is kept out of the controls chunk.
    RTKControlInfo info{};
    ASSERT_EQ(host.api->controlInfo(instance, 17, &info), RTK_OK);
    EXPECT_EQ(info.inControlsChunk, 0);
}

TEST(CRTASEffectProcessTest, HostLayoutChoosesTheConfiguration)
{
    CKitHost host;
    struct SCase
    {
        int32_t stem;
        // Passed on as the host's own output count; -1 is used where the stem alone should decide.
        int32_t hostOutputs;
        int configuration;
        int fillCount;
    };
    // The product lists mono (0) and stereo (1), each with a side chain.
    for (const SCase c : {SCase{0, -1, 0, 1}, SCase{1, -1, 1, 2}, SCase{0, 2, -1, 2}}) {
        RTKInstanceConfig config = CKitHost::Config();
        config.hostOutputs = c.hostOutputs;
        ASSERT_NE(host.Create(c.stem, config), nullptr);
        const auto* process = LastProcess();
        EXPECT_EQ(process->GetConfigurationIndex(), c.configuration) << c.stem << " " << c.hostOutputs;
        EXPECT_EQ(process->GetOutputFillCount(), c.fillCount) << c.stem << " " << c.hostOutputs;
        if (c.configuration >= 0) {
            EXPECT_TRUE(process->HasSideChain());
        }
    }
}

TEST(CRTASEffectProcessTest, RateChangeInitialisesOnlyWhenTheRateDiffers)
{
    // Declared before the host, so it is destroyed after it and the fake is still in place while
    // the host is torn down.
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    // The counter is static and may already have been raised by other tests, so only the
    // difference from this point is meaningful.
    const int before = CFakeRTASEffect::initializations;
    EXPECT_EQ(CFakeRTASEffect::lastRate, 44100.0);
    host.api->setSampleRate(instance, 44100.0);
    EXPECT_EQ(CFakeRTASEffect::initializations, before);
    host.api->setSampleRate(instance, 48000.0);
    EXPECT_EQ(CFakeRTASEffect::initializations, before + 1);
    EXPECT_EQ(CFakeRTASEffect::lastRate, 48000.0);
    // A rate change must keep the parameter values, so the new initialisation may not ask for a
    // reset of the properties.
    EXPECT_FALSE(CFakeRTASEffect::lastSettings.resetProperties);
    host.api->setSampleRate(instance, 48000.0);
    EXPECT_EQ(CFakeRTASEffect::initializations, before + 1);
}

TEST(CRTASEffectProcessTest, MaximumBlockSizeComesFromTheHostElse32)
{
    CFakeProductScope fake({});
    CKitHost host;
    ASSERT_NE(host.Create(1), nullptr);
    EXPECT_EQ(CFakeRTASEffect::lastSettings.maxBlockSize, 512);
    RTKInstanceConfig config = CKitHost::Config();
    // The other settings stay as in the first instance, so the fall from 512 to 32 is due to this
    // flag alone.
    config.flags = RTK_CFG_NO_MAX_BLOCK;
    ASSERT_NE(host.Create(1, config), nullptr);
    EXPECT_EQ(CFakeRTASEffect::lastSettings.maxBlockSize, 32);
}

TEST(CRTASEffectProcessTest, MIDINodesFollowWhatTheHostAllows)
{
    CFakeProductScope fake({});
    CKitHost host;
    ASSERT_NE(host.Create(1), nullptr);
    const auto* process = LastProcess();
    ASSERT_NE(process->GetMIDIInputNode(), nullptr);
    EXPECT_EQ(process->GetMIDIInputNode()->GetName(), "Fake Effect");
    EXPECT_EQ(process->GetMIDIInputNode()->GetBufferBytes(), 8192);
    ASSERT_NE(process->GetMIDIOutputNode(), nullptr);
    EXPECT_EQ(process->GetMIDIOutputNode()->GetName(), "Fake Effect Out");
    EXPECT_NE(process->GetTransportAccessor(), nullptr);

    RTKInstanceConfig config = CKitHost::Config();
    // Refusing the input must not cost the plug-in its output node; the two are obtained
    // independently.
    config.flags = RTK_CFG_REFUSE_MIDI_IN;
    ASSERT_NE(host.Create(1, config), nullptr);
    EXPECT_EQ(LastProcess()->GetMIDIInputNode(), nullptr);
    EXPECT_NE(LastProcess()->GetMIDIOutputNode(), nullptr);

    config.flags = RTK_CFG_NO_MIDI;
    ASSERT_NE(host.Create(1, config), nullptr);
    EXPECT_EQ(LastProcess()->GetMIDIInputNode(), nullptr);
    EXPECT_EQ(LastProcess()->GetTransportAccessor(), nullptr);
}

TEST(CRTASEffectProcessTest, FurtherOutputBusesBecomeAuxiliaryStems)
{
    SFakeEffectSetup setup;
    // One stereo input bus and three output buses: the main stereo pair, then a mono and a stereo
    // bus.
    setup.processInfo = MakeProcessInfo({Buses({2}, {2, 1, 2})});
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    int32_t stem = 0;
    int32_t first = 0;
    const char* name = nullptr;
    ASSERT_EQ(host.api->auxOutput(instance, 0, &stem, &first, &name), RTK_OK);
    EXPECT_EQ(stem, 0);
    // Outputs are counted from 1 and the main bus takes 1 and 2, so the mono bus starts at 3 and
    // the stereo bus after it at 4.
    EXPECT_EQ(first, 3);
    EXPECT_STREQ(name, "Aux");
    ASSERT_EQ(host.api->auxOutput(instance, 1, &stem, &first, &name), RTK_OK);
    EXPECT_EQ(stem, 1);
    EXPECT_EQ(first, 4);
    // Sized for the largest configuration: all five outputs.
    EXPECT_EQ(LastProcess()->GetOutputStreamCount(), 5);
}

TEST(CRTASEffectProcessTest, LatencyIsTheBypassManagers)
{
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    // Starts at a value no real latency has, so a call that returns success without writing a
    // result is noticed.
    int32_t samples = -1;
    ASSERT_EQ(host.api->latency(instance, &samples), RTK_OK);
    EXPECT_EQ(samples, LastProcess()->GetPlugin().GetBypassManager().GetLatency());
}
