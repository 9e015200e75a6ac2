#pragma once

namespace Morvo::Audio::MIDI
{

// Read-only view of a timed MIDI message.
class IConstMIDIEvent
{
public:
    // Number of meaningful message bytes; read it before bytes 1 and 2.
    virtual int GetSize() const = 0;
    // The message bytes (four of them in the framework's own record).
    virtual const unsigned char* GetData() const = 0;
    // Samples from the start of the current processing block.
    virtual double GetTime() const = 0;
    virtual ~IConstMIDIEvent() = default;
};

} // namespace Morvo::Audio::MIDI
