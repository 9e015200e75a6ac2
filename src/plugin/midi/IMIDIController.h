#pragma once

#include "core/containers/IVector.h"
#include "plugin/midi/IMIDICCMessage.h"
#include "plugin/midi/IMIDICCSetting.h"

namespace Morvo::Audio::Plugin
{

// The plug-in's MIDI mapping: one setting per input parameter (index 0 is
// "Bypass"), one per output parameter, and the last controller message.
class IMIDIController
{
public:
    virtual const Containers::IVector<IMIDICCSetting>& GetInputSettings() const = 0;
    virtual Containers::IVector<IMIDICCSetting>& GetInputSettings() = 0;
    virtual const Containers::IVector<IMIDICCSetting>& GetOutputSettings() const = 0;
    virtual Containers::IVector<IMIDICCSetting>& GetOutputSettings() = 0;
    virtual IMIDICCMessage& GetLastMessage() = 0;
    virtual ~IMIDIController() = default;
};

} // namespace Morvo::Audio::Plugin
