/*
 * Defines the note events exchanged with a plug-in and the list that carries them. Each event has
 * a common head with bus and time, followed by a union whose valid member is named by the type
 * field.
 */
#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

// MidiToNoteEvent fills these records by position, and the order differs between them: tuning
// comes before velocity here but last in NoteOffEvent.
struct NoteOnEvent
{
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    int32 noteId;
};

struct NoteOffEvent
{
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct PolyPressureEvent
{
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

struct Event
{
    enum EType : uint16
    {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kPolyPressureEvent = 2,
    };

    int32 busIndex;
    int32 sampleOffset;
    // Musical position in quarter notes, when known.
    double ppqPosition;
    uint16 flags;
    // Set and checked before the union is read; reading another member would misinterpret its
    // bytes.
    uint16 type;
    union
    {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        PolyPressureEvent polyPressure;
    };
};
static_assert(sizeof(NoteOnEvent) == 20 && sizeof(NoteOffEvent) == 16 && sizeof(PolyPressureEvent) == 12);
// A 20-byte head plus the largest union member, the 20-byte note on, gives 40.
static_assert(sizeof(Event) == 40);

class IEventList : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000013);

    virtual int32 getEventCount() = 0;
    virtual tresult getEvent(int32 index, Event& event) = 0;
    virtual tresult addEvent(Event& event) = 0;

protected:
    ~IEventList() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
