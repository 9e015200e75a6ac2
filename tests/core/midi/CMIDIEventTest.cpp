/*
 * Checks the MIDI event record: four bytes, a byte count and a time, readable through one
 * interface and writable through another. Construction is tried from a foreign event that logs its
 * getter calls and from a record seen through the read-only interface. Copies are compared over
 * all four bytes whatever the count says, so a lost spare byte is noticed.
 */
#include "core/midi/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvo::Audio::MIDI;

namespace
{
// A foreign event that logs the order of the questions it is asked.
class LoggingEvent : public IConstMIDIEvent
{
public:
    int GetSize() const override
    {
        log += "size ";
        return size;
    }
    const unsigned char* GetData() const override
    {
        log += "data ";
        return bytes;
    }
    double GetTime() const override
    {
        log += "time ";
        return time;
    }

    unsigned char bytes[4] = {0x90, 0x3C, 0x64, 0x7F};
    int size = 1;
    double time = 17.25;
    // Mutable because the getters that append to it are const.
    mutable std::string log;
};

void ExpectSameRecord(const CMIDIEvent& actual, const CMIDIEvent& expected)
{
    EXPECT_EQ(std::memcmp(actual.GetData(), expected.GetData(), 4), 0);
    EXPECT_EQ(actual.GetSize(), expected.GetSize());
    EXPECT_EQ(actual.GetTime(), expected.GetTime());
}
} // namespace

TEST(CMIDIEventTest, DefaultRecordHoldsThreeZeroBytesAtTimeZero)
{
    const CMIDIEvent event;
    EXPECT_EQ(event.GetSize(), 3);
    EXPECT_EQ(event.GetTime(), 0.0);
    const unsigned char zeros[4] = {};
    EXPECT_EQ(std::memcmp(event.GetData(), zeros, 4), 0);
}

TEST(CMIDIEventTest, BuildingFromAnEventAsksSizeThenTimeThenDataAndCopiesAllFourBytes)
{
    const LoggingEvent source; // byte count 1, yet four bytes are copied
    const CMIDIEvent event(source);
    // Pins both the order of the getter calls and that each is made once; reading the data first
    // or asking twice would change this text.
    EXPECT_EQ(source.log, "size time data ");
    EXPECT_EQ(event.GetSize(), 1);
    EXPECT_EQ(event.GetTime(), 17.25);
    EXPECT_EQ(std::memcmp(event.GetData(), source.bytes, 4), 0);
}

TEST(CMIDIEventTest, BuildingFromARecordSeenThroughTheInterfaceCopiesIt)
{
    CMIDIEvent source;
    source.GetData()[3] = 0xAB;
    source.SetSize(2);
    source.SetTime(-0.5);
    // The static type is the interface, so the constructor taking IConstMIDIEvent is chosen below
    // and not the copy constructor.
    const IConstMIDIEvent& view = source;
    ExpectSameRecord(CMIDIEvent(view), source);
}

TEST(CMIDIEventTest, CopiesAndAssignmentsKeepTheSpareFourthByte)
{
    CMIDIEvent a;
    CMIDIEvent b;
    unsigned char* bytes = a.GetData();
    bytes[0] = 0xB0;
    bytes[1] = 7;
    bytes[2] = 100;
    bytes[3] = 0x11;
    // Gives b a different fourth byte, so the later check proves that assignment overwrote it with
    // 0x11.
    b.GetData()[3] = 0x22;
    a.SetTime(3.75);

    const CMIDIEvent copy(a);
    ExpectSameRecord(copy, a);
    b = a;
    ExpectSameRecord(b, a);
    EXPECT_EQ(b.GetData()[3], 0x11);
    EXPECT_NE(b.GetData(), a.GetData()); // the bytes live in each record
}

TEST(CMIDIEventTest, SettersStoreValuesUnchecked)
{
    CMIDIEvent event;
    // Counts outside the four bytes are kept as given, so a caller must not take GetSize() as a
    // bound on the array.
    for (int size : {0, 4, -1, 1000})
    {
        event.SetSize(size);
        EXPECT_EQ(event.GetSize(), size);
    }
    event.SetTime(511.875);
    EXPECT_EQ(event.GetTime(), 511.875);
}

TEST(CMIDIEventTest, BothViewsReachTheSameBytes)
{
    CMIDIEvent event;
    IMIDIEvent& writable = event;
    writable.GetData()[0] = 0x80;
    writable.SetSize(3);
    writable.SetTime(8.0);
    const IConstMIDIEvent& readable = event;
    EXPECT_EQ(readable.GetData(), writable.GetData());
    EXPECT_EQ(readable.GetData()[0], 0x80);
    EXPECT_EQ(readable.GetTime(), 8.0);
}

TEST(CMIDIEventTest, HeapRecordIsReleasedThroughTheReadOnlyView)
{
    IConstMIDIEvent* owned = new CMIDIEvent();
    EXPECT_EQ(owned->GetSize(), 3);
    // Deleting through a base pointer is defined only if that base has a virtual destructor.
    delete owned;
}
