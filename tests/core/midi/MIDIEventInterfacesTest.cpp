/*
 * Checks that a record written through the writable event interface reads back the same through
 * the read-only one, using a minimal implementation with inline storage.
 */
#include "core/midi/IMIDIEvent.h"

#include <gtest/gtest.h>

using namespace Morvo::Audio::MIDI;

namespace
{
// The smallest record: both views must reach one shared read-only part.
class Record : public virtual IMIDIEvent, public virtual IConstMIDIEvent
{
public:
    int GetSize() const override { return m_size; }
    const unsigned char* GetData() const override { return m_bytes; }
    double GetTime() const override { return m_time; }
    void SetSize(int size) override { m_size = size; }
    // Chosen on non-const access; the const overload above returns the same array.
    unsigned char* GetData() override { return m_bytes; }
    void SetTime(double time) override { m_time = time; }

private:
    unsigned char m_bytes[4] = {};
    int m_size = 3;
    double m_time = 0.0;
};
} // namespace

TEST(MIDIEventInterfacesTest, WritesThroughTheWritableViewShowInTheReadOnlyView)
{
    Record record;
    IMIDIEvent& writable = record;
    writable.GetData()[0] = 0xB0;
    writable.SetSize(1);
    writable.SetTime(12.5);

    // This implicit conversion needs IConstMIDIEvent to be a single, unambiguous base of
    // IMIDIEvent.
    const IConstMIDIEvent& readable = writable;
    EXPECT_EQ(readable.GetData()[0], 0xB0);
    EXPECT_EQ(readable.GetSize(), 1);
    EXPECT_EQ(readable.GetTime(), 12.5);
}
