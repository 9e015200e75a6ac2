/*
 * Follows MIDI packets from the host's queue into the plug-in's input node, and from its output
 * node back to the host. Reads and posts mostly happen in a render hook, because packets belong to
 * one block: the host queues, renders, then collects the output. The input node's setting decides
 * whether it delivers anything, so tests set it before they queue. Other tests cover refused
 * connections and nodes used after teardown.
 */
#include "KitFixture.h"

using namespace KitTest;

namespace
{

class MIDITest : public KitFixture
{
protected:
    // Queues count packets numbered by their time.
    int32_t Queue(int32_t count)
    {
        std::vector<RTKMIDIPacket> packets(static_cast<size_t>(count));
        // The time doubles as a serial number, which lets a test check order. The answer is the
        // number accepted, which can be lower than count.
        for (int32_t i = 0; i < count; ++i) {
            packets[size_t(i)].time = uint32_t(i);
            packets[size_t(i)].length = 3;
            packets[size_t(i)].data[0] = 0x90;
        }
        return api->queueMIDI(instance, packets.data(), count);
    }

    // Renders one block that reads the way the adapter does: until a read
    // answers fewer than the capacity.
    std::vector<int32_t> ReadBlock()
    {
        std::vector<int32_t> reads;
        process->render = [&reads](CTestProcess& p, float**, float**, int32_t n) {
            for (;;) {
                const int32_t got = p.midiIn->ReadPackets(n, nullptr, int32_t(p.packets.size()));
                reads.push_back(got);
                // A full read cannot tell whether more is waiting, so it is followed by another.
                // 3000 packets give 1024, 1024 and 952, while an exact multiple such as 2048 would
                // end with a read of 0.
                if (got < int32_t(p.packets.size()))
                    break;
            }
        };
        EXPECT_EQ(Render(), RTK_OK);
        // The hook refers to the local list, so it must be gone before this function returns.
        process->render = nullptr;
        return reads;
    }
};

} // namespace

TEST_F(MIDITest, ABlockOf3000PacketsArrivesInPiecesOf1024)
{
    ASSERT_NE(process->midiIn, nullptr);
    int32_t state = 0;
    ASSERT_TRUE(process->GetMIDIConnectionState(&state));
    // The node is given the state that the connection reports, as the first step before any packet
    // is queued.
    process->midiIn->SetSetting(state);
    ASSERT_EQ(Queue(3000), 3000);
    std::vector<uint32_t> times;
    process->render = [&times](CTestProcess& p, float**, float**, int32_t n) {
        for (int32_t got; (got = p.midiIn->ReadPackets(n, nullptr, 1024)) > 0;)
            for (int32_t i = 0; i < got; ++i)
                times.push_back(uint32_t(p.packets[size_t(i)].time));
    };
    ASSERT_EQ(Render(), RTK_OK);
    ASSERT_EQ(times.size(), 3000u);
    for (uint32_t i = 0; i < 3000; ++i)
        ASSERT_EQ(times[i], i);

    ASSERT_EQ(Queue(3000), 3000);
    EXPECT_EQ(ReadBlock(), (std::vector<int32_t>{1024, 1024, 952}));
    EXPECT_EQ(ReadBlock(), (std::vector<int32_t>{0})) << "unread packets do not outlive their block";
}

TEST_F(MIDITest, TheRingHolds4096PacketsABlock)
{
    process->midiIn->SetSetting(1);
    EXPECT_EQ(Queue(4000), 4000);
    // A request that does not fit is taken in part: 4096 - 4000 = 96 of the 200.
    EXPECT_EQ(Queue(200), 96);
    EXPECT_EQ(Queue(1), 0);
    // Rendering a block makes room again.
    ReadBlock();
    EXPECT_EQ(Queue(1), 1);
}

TEST_F(MIDITest, ANodeSetTo0DeliversNothing)
{
    process->midiIn->SetSetting(0);
    // The queue still accepts the packets; it is the node that holds them back.
    ASSERT_EQ(Queue(10), 10);
    EXPECT_EQ(ReadBlock(), (std::vector<int32_t>{0}));
}

TEST_F(MIDITest, The1025thPostOfABlockIsRefused)
{
    std::vector<int32_t> results;
    process->render = [&results](CTestProcess& p, float**, float**, int32_t) {
        const uint8_t data[6] = {0xB0, 7, 100, 1, 2, 3};
        // The first post offers 6 bytes and the others 3. Only 4 bytes of the first survive, so
        // its last one is data[3] = 1. Index 1023 is the last post that fits and index 1024 the
        // first that does not.
        for (uint32_t i = 0; i < 1025; ++i)
            results.push_back(p.midiOut->PostPacket(i, i == 0 ? 6 : 3, data));
    };
    ASSERT_EQ(Render(), RTK_OK);
    ASSERT_EQ(results.size(), 1025u);
    EXPECT_EQ(results[1023], RTK_OK);
    EXPECT_EQ(results[1024], -9145);

    std::vector<RTKMIDIPacket> out(2000);
    ASSERT_EQ(api->readMIDIOut(instance, out.data(), 2000), 1024);
    EXPECT_EQ(uint32_t(out[0].length), 4u) << "a packet holds at most 4 data bytes";
    EXPECT_EQ(out[0].data[3], 1);
    EXPECT_EQ(uint32_t(out[1023].time), 1023u);
    // The first read took all 1024 packets out, so nothing is left.
    EXPECT_EQ(api->readMIDIOut(instance, out.data(), 2000), 0);

    process->render = nullptr;
    ASSERT_EQ(Render(), RTK_OK);
    EXPECT_EQ(api->readMIDIOut(instance, out.data(), 2000), 0) << "each block starts empty";
}

TEST_F(MIDITest, TheHostsConfigurationCanRefuseMIDI)
{
    auto config = StereoConfig();
    config.flags = RTK_CFG_REFUSE_MIDI_IN;
    Create(config);
    // The refusal covers one direction: the output node is still registered.
    EXPECT_EQ(process->midiIn, nullptr);
    EXPECT_NE(process->midiOut, nullptr);
    RTKInstanceInfo info{};
    api->instanceInfo(instance, &info);
    EXPECT_EQ(info.midiIn, 0);
    EXPECT_EQ(info.midiOut, 1);

    config.flags = RTK_CFG_NO_MIDI;
    Create(config);
    EXPECT_EQ(process->GetMIDIProcess(), nullptr);
    // The null pointer is accepted here because there is no connection whose state could be
    // stored.
    EXPECT_FALSE(process->GetMIDIConnectionState(nullptr));
    RTKMIDIPacket packet{};
    EXPECT_EQ(api->queueMIDI(instance, &packet, 1), 0);

    config = StereoConfig();
    config.midiConnected = 0;
    Create(config);
    EXPECT_FALSE(process->GetMIDIConnectionState(nullptr));
}

TEST_F(MIDITest, TornDownNodesAreNoLongerReached)
{
    // The node objects themselves live on, so their methods can still be called and have to answer
    // with an error.
    ASSERT_EQ(process->TearDownMIDI(), RTK_OK);
    EXPECT_FALSE(process->midiIn->IsRegistered());
    EXPECT_EQ(process->midiIn->ReadPackets(1, nullptr, 1024), RTK_ERR_NO_MIDI);
    EXPECT_EQ(process->midiOut->PostPacket(0, 0, nullptr), RTK_ERR_NO_MIDI);
    // The destructor of the test process relies on this answer when it finds MIDI already torn
    // down.
    EXPECT_EQ(process->TearDownMIDI(), RTK_ERR_STATE);
}

// HasPackets answers whether the next read delivers any: a node set to 0, a
// block read to its end and a torn-down node have none.
TEST_F(MIDITest, HasPacketsAnswersWhatTheNextReadDelivers)
{
    // Pairs what HasPackets said with what the read right after it delivered. 1030 packets give
    // 1024, then 6, then none.
    std::vector<std::pair<bool, int32_t>> reads;
    process->render = [&reads](CTestProcess& p, float**, float**, int32_t n) {
        for (;;) {
            const bool waiting = p.midiIn->HasPackets();
            const int32_t got = p.midiIn->ReadPackets(n, nullptr, 1024);
            reads.emplace_back(waiting, got);
            if (got <= 0)
                break;
        }
    };
    process->midiIn->SetSetting(1);
    ASSERT_EQ(Queue(1030), 1030);
    ASSERT_EQ(Render(), RTK_OK);
    EXPECT_EQ(reads, (std::vector<std::pair<bool, int32_t>>{{true, 1024}, {true, 6}, {false, 0}}));
    reads.clear();
    ASSERT_EQ(Render(), RTK_OK);
    EXPECT_EQ(reads, (std::vector<std::pair<bool, int32_t>>{{false, 0}}));
    reads.clear();
    process->midiIn->SetSetting(0);
    ASSERT_EQ(Queue(3), 3);
    ASSERT_EQ(Render(), RTK_OK);
    EXPECT_EQ(reads, (std::vector<std::pair<bool, int32_t>>{{false, 0}}));
    process->render = nullptr;
    // Switched on again, so the final answer comes from the teardown and not from a setting of 0.
    process->midiIn->SetSetting(1);
    ASSERT_EQ(process->TearDownMIDI(), RTK_OK);
    EXPECT_FALSE(process->midiIn->HasPackets());
}
