/*
 * Checks that the calls a host makes while audio runs allocate no memory. Each test prepares its
 * buffers first, reads an allocation counter, repeats the calls and expects the counter unchanged.
 * The first test works on the fixture's process and output adapters, the other two on the real
 * plug-in through the C interface. Those two make warm-up calls before counting and use the
 * per-thread counter.
 */
#include "AdapterFixture.h"

#include "RTASFakes.h"
#include "support/AllocationCounter.h"

#include <climits>

using namespace RTASTests;

namespace
{

using RTASAllocationTest = AdapterFixture;

} // namespace

TEST_F(RTASAllocationTest, HostChangesAndPublishedOutputsAllocateNothing)
{
    // The vector is sized before the counter is read, so its own allocation is not counted.
    std::vector<RTKControlEvent> events(64);
    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 8; ++i) {
        process.SetControlValue(2, i * 1000);
        process.SetControlValue(3, -i * 1000);
        Output(0).SetValue(-double(i));
        Output(1).SetPlainValue(double(i));
        process.ReadControlEvents(events.data(), int32_t(events.size()));
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}

TEST(RTASEffectProcessAllocationTest, HostChangesOfTheRealPluginAllocateNothing)
{
    RTASTests::CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    std::vector<RTKControlEvent> events(64);
    // Once beforehand: first uses may set up what they keep.
    host.api->setControlValue(instance, 2, 1000);
    host.api->setControlValue(instance, 1, INT32_MAX);
    const long before = TestSupport::ThreadAllocationCount();
    for (int i = 0; i < 8; ++i) {
        // Control 1 was left at INT32_MAX above, so starting with INT32_MIN at i = 0 makes every
        // write in the loop a change.
        host.api->setControlValue(instance, 1, i % 2 ? INT32_MAX : INT32_MIN);
        host.api->setControlValue(instance, 2, i * 1000);
        host.api->setControlValue(instance, 3, -i * 1000);
        host.api->setControlValue(instance, 89, i * 7919);
        host.api->readControlEvents(instance, events.data(), int32_t(events.size()));
    }
    EXPECT_EQ(TestSupport::ThreadAllocationCount(), before);
}

TEST(RTASEffectProcessAllocationTest, RenderOfTheRealPluginAllocatesNothing)
{
    RTASTests::CKitHost host;
    RTKInstanceConfig config = RTASTests::CKitHost::Config();
    config.midiConnected = 1;
    config.sideChain = 1;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    constexpr int32_t kBlock = 256;
    std::vector<std::vector<float>> in(3, std::vector<float>(kBlock));
    std::vector<std::vector<float>> out(2, std::vector<float>(kBlock));
    for (int32_t i = 0; i < kBlock; ++i)
        in[0][size_t(i)] = in[1][size_t(i)] = in[2][size_t(i)] = float(i % 50) / 50.0f - 0.5f;
    const float* inputs[] = {in[0].data(), in[1].data(), in[2].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    std::vector<RTKMIDIPacket> packets(1500);
    // The sample offsets wrap at the block length: packet 255 has offset 255 and packet 256 has 0
    // again. The 1500 packets are thus not in time order as a whole. Each is a MIDI control change
    // with a value from 0 to 127.
    for (size_t i = 0; i < packets.size(); ++i)
        packets[i] = {uint32_t(i % kBlock), 3, {0xB0, 7, uint8_t(i % 128), 0}, 0};
    RTKTransport transport{};
    transport.validMask = 0xFF;
    transport.tempo = 100.0;
    transport.meterNum = 3;
    transport.meterDen = 4;
    transport.running = 1;
    std::vector<RTKControlEvent> events(256);
    RTKMIDIPacket midiOut[64];
    // One block follows a host's order: control, transport and MIDI go in before the render, and
    // MIDI and control events are read after it.
    const auto block = [&](int i) {
        host.api->setControlValue(instance, 2, i * 100000);
        host.api->setTransport(instance, &transport);
        host.api->queueMIDI(instance, packets.data(), int32_t(packets.size()));
        EXPECT_EQ(host.api->render(instance, inputs, 3, outputs, 2, kBlock), RTK_OK);
        host.api->readMIDIOut(instance, midiOut, 64);
        host.api->readControlEvents(instance, events.data(), int32_t(events.size()));
    };
    // The first blocks may set up what later ones keep.
    for (int i = 0; i < 8; ++i)
        block(i);
    // The plug-in object's timers run on a thread of their own.
    const long before = TestSupport::ThreadAllocationCount();
    for (int i = 0; i < 64; ++i) {
        block(i);
        // Block 32 has already run, so blocks 33 to 63 get silent input. Assigning the same length
        // reuses each vector's storage, which allocates nothing and keeps the pointers in inputs
        // valid.
        if (i == 32) {
            in[0].assign(kBlock, 0.0f);
            in[1].assign(kBlock, 0.0f);
            in[2].assign(kBlock, 0.0f);
        }
    }
    EXPECT_EQ(TestSupport::ThreadAllocationCount(), before);
}
