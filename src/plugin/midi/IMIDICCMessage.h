#pragma once

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Audio::Plugin
{

// The last MIDI controller message: channel (1..16), controller number and
// value (0..127). Changed fires when one of them changed, received on every
// message.
class IConstMIDICCMessage
{
public:
    virtual int GetChannel() const = 0;
    virtual int GetNumber() const = 0;
    virtual int GetValue() const = 0;
    virtual Core::IEventProvider* GetChangedEvent() const = 0;
    virtual Core::IEventProvider* GetReceivedEvent() const = 0;
    virtual ~IConstMIDICCMessage() = default;
};

class IMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    virtual void SetChannel(int channel) = 0;
    virtual void SetNumber(int number) = 0;
    virtual void SetValue(int value) = 0;
    // Takes the three numbers over; changed fires when forced or when one
    // differs, received always.
    virtual void Set(const IConstMIDICCMessage& message, bool force) = 0;
};

} // namespace Morvo::Audio::Plugin
