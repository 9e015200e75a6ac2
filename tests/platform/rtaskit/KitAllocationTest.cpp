/*
 * Runs four blocks of typical host and plug-in traffic and requires the allocation count to stay
 * the same. The render hook and the buffers are set up before the count is taken, so they are not
 * measured. The first block is measured too, so work that allocates just once on first use would
 * also fail.
 */
#include "KitFixture.h"

#include "support/AllocationCounter.h"

using namespace KitTest;

namespace
{

using KitAllocationTest = KitFixture;

} // namespace

TEST_F(KitAllocationTest, PerBlockCallsAllocateNothing)
{
    process->midiIn->SetSetting(1);
    process->render = [](CTestProcess& p, float**, float**, int32_t n) {
        // Reads until nothing is left, since 2000 packets can exceed what one read delivers.
        while (p.midiIn->ReadPackets(n, nullptr, int32_t(p.packets.size())) > 0) {
        }
        const uint8_t data[3] = {0xB0, 1, 2};
        p.midiOut->PostPacket(0, 3, data);
        p.SetControlValueGestured(2, n);
        p.SetControlValue(3, n);
        int32_t beat;
        int64_t ticks;
        p.transport->GetBarPosition(0, &beat, &ticks);
    };
    std::vector<RTKMIDIPacket> packets(2000);
    std::vector<RTKMIDIPacket> out(RTK_MIDI_OUT_PACKETS);
    std::vector<RTKControlEvent> events(64);
    RTKTransport transport{};
    transport.validMask = 0xFF;
    transport.tempo = 100.0;
    transport.meterNum = 7;
    transport.meterDen = 8;

    const long before = TestSupport::AllocationCount();
    for (int block = 0; block < 4; ++block) {
        ASSERT_EQ(api->setTransport(instance, &transport), RTK_OK);
        ASSERT_EQ(api->queueMIDI(instance, packets.data(), int32_t(packets.size())), 2000);
        ASSERT_EQ(Render(256), RTK_OK);
        ASSERT_EQ(api->readMIDIOut(instance, out.data(), int32_t(out.size())), 1);
        // A gestured update makes touch, set and release, and the plain update adds one set: 4
        // events. The host's own write below adds none, so the number is the same in the next
        // block.
        ASSERT_EQ(api->readControlEvents(instance, events.data(), int32_t(events.size())), 4);
        ASSERT_EQ(api->setControlValue(instance, 1, block), RTK_OK);
        int32_t L;
        ASSERT_EQ(api->getControlValue(instance, 2, &L), RTK_OK);
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}
