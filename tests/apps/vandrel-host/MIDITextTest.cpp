/*
 * Checks how CMIDIText turns lines of text into timed MIDI packets and hands them out block by
 * block. The order of calls is Parse or Load, then Schedule with a sample rate, then NextBlock,
 * which the tests reach through one helper. Schedule places the events on sample positions, while
 * a packet carries its offset from the start of the block. The failure tests look at the error
 * text and the event count, since a refused text must leave the earlier events in place.
 */
#include "CMIDIText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using VandrelHost::CMIDIText;

namespace
{

// The packets are packed: the checks read their fields as copies (+).
std::vector<RTKMIDIPacket> Block(CMIDIText& midi, int64_t start, int frames, int capacity = 16)
{
    // The buffer is made as large as the capacity and then cut to the count NextBlock returns, so
    // the size of the result is the number of packets delivered.
    std::vector<RTKMIDIPacket> packets(static_cast<size_t>(capacity));
    packets.resize(static_cast<size_t>(midi.NextBlock(start, frames, packets.data(), capacity)));
    return packets;
}

TEST(MIDITextTest, EventsArriveSortedInTheirBlockWithOffsets)
{
    CMIDIText midi;
    std::string error;
    ASSERT_TRUE(midi.Parse("# a controller, then a note\n"
                           "0.01 B0 07 64   # volume\n"
                           "\n"
                           "  300smp\t90 3C 64\r\n"
                           "0 C0 5\n"
                           "300smp 80 3C 0\n"
                           "2000smp F8",
                           error))
        << error;
    midi.Schedule(44100.0);

    std::vector<RTKMIDIPacket> first = Block(midi, 0, 256);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(+first[0].time, 0u);
    EXPECT_EQ(+first[0].length, 2u);
    EXPECT_EQ(+first[0].data[0], 0xC0);
    EXPECT_EQ(+first[0].data[1], 0x05);

    // 0.01 s is sample 441; the two at 300 keep their file order.
    std::vector<RTKMIDIPacket> second = Block(midi, 256, 256);
    ASSERT_EQ(second.size(), 3u);
    // The offset counts from the block's start: 300 - 256 = 44, and the event at 441 below gives
    // 185.
    EXPECT_EQ(+second[0].time, 44u);
    EXPECT_EQ(+second[0].data[0], 0x90);
    EXPECT_EQ(+second[1].time, 44u);
    EXPECT_EQ(+second[1].data[0], 0x80);
    EXPECT_EQ(+second[2].time, 185u);
    EXPECT_EQ(+second[2].length, 3u);
    EXPECT_EQ(+second[2].data[2], 0x64);
    EXPECT_EQ(+second[2].zero, 0u);

    EXPECT_TRUE(Block(midi, 512, 1024).empty());
    std::vector<RTKMIDIPacket> last = Block(midi, 1536, 1024);
    ASSERT_EQ(last.size(), 1u);
    // 2000 - 1536 = 464.
    EXPECT_EQ(+last[0].time, 464u);
    EXPECT_EQ(+last[0].length, 1u);
    EXPECT_TRUE(Block(midi, 2560, 100000).empty());

    // Rescheduled at another rate, seconds move and samples stay.
    midi.Schedule(96000.0);
    // Sorted, index 2 is the second event at 300 and index 3 the one at 0.01 s, now 0.01 * 96000 =
    // 960.
    EXPECT_EQ(midi.Events()[2].sample, 300);
    EXPECT_EQ(midi.Events()[3].sample, 960);
}

TEST(MIDITextTest, FullBufferLeavesTheRestForTheNextCall)
{
    CMIDIText midi;
    std::string error;
    ASSERT_TRUE(midi.Parse("5smp 90 40 7F\n5smp 90 41 7F\n5smp 90 42 7F\n", error));
    midi.Schedule(48000.0);
    // Three events share sample 5 and the buffer takes two; asking for the same block again yields
    // just the third.
    EXPECT_EQ(Block(midi, 0, 64, 2).size(), 2u);
    const std::vector<RTKMIDIPacket> rest = Block(midi, 0, 64, 2);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(+rest[0].data[1], 0x42);
    // An event the caller skipped past arrives at the block's start.
    ASSERT_TRUE(midi.Parse("5smp F8\n", error));
    midi.Schedule(48000.0);
    // The event at 5 lies before this block, so its offset is held to 0 instead of becoming 5 - 64
    // = -59.
    const std::vector<RTKMIDIPacket> late = Block(midi, 64, 64);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(+late[0].time, 0u);
}

TEST(MIDITextTest, MalformedLineIsReportedWithItsNumberAndKeepsTheEvents)
{
    struct Row
    {
        const char* line;
        const char* says;
    };
    const Row rows[] = {
        {"x 90 3C 64", "the time \"x\""},
        {"-1 90 3C 64", "the time \"-1\""},
        {"-5smp 90", "the time \"-5smp\""},
        {"1.5smp 90", "the time \"1.5smp\""},
        {"inf 90", "the time \"inf\""},
        {"nan 90", "the time \"nan\""},
        {"0,5 90", "the time \"0,5\""},
        {"smp 90", "the time \"smp\""},
        {"0.5", "no MIDI bytes"},
        {"0.5 90 3C 64 00 00", "more than 4"},
        {"0.5 9G", "\"9G\" is not a hex byte"},
        {"0.5 100", "\"100\" is not a hex byte"},
        {"0.5 0x90", "\"0x90\""},
        {"0.5 -1", "\"-1\""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        CMIDIText midi;
        std::string error;
        ASSERT_TRUE(midi.Parse("0 90 3C 64\n", error));
        EXPECT_FALSE(midi.Parse(std::string("# fine\n1 80 3C 00\n") + row.line + "\n2 F8\n", error));
        // rfind at position 0 tests for a prefix. The bad line comes third, after a comment and a
        // good event, so comment lines are counted too.
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
        // The one event is from the first Parse; the good line ahead of the bad one was not kept.
        ASSERT_EQ(midi.Events().size(), 1u);
    }
}

TEST(MIDITextTest, LoadNamesTheFile)
{
    const std::string path = (std::filesystem::temp_directory_path() / "vandrel-midi-text-test.txt").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(path) << "0 90 3C 64\n0.5 zz\n";
    CMIDIText midi;
    std::string error;
    EXPECT_FALSE(midi.Load(path, error));
    EXPECT_EQ(error, "\"" + path + "\" line 2: \"zz\" is not a hex byte");
    std::ofstream(path) << "0 90 3C 64\n";
    EXPECT_TRUE(midi.Load(path, error));
    EXPECT_EQ(midi.Events().size(), 1u);
    std::filesystem::remove(path);
    EXPECT_FALSE(midi.Load(path, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

} // namespace
