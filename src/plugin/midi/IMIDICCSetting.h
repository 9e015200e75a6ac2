#pragma once

#include "datamodel/objects/EParamValueCurve.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Audio::Plugin
{

// How one parameter answers to (or is sent as) MIDI controller messages: the
// channel (1..16, 0 for any) and controller number, the part of the
// parameter's range the controller covers, the response curve between them,
// the type and two switches. Setters change only on a different value and
// then fire the changed event once.
class IMIDICCSetting
{
public:
    virtual void SetMidiEnabled(bool midiEnabled) = 0;
    virtual bool IsMidiEnabled() const = 0;
    // 0 "CC", 1 "NoteOnOff", 2 "Note".
    virtual int GetType() const = 0;
    virtual void SetType(int type) = 0;
    virtual int GetChannel() const = 0;
    virtual void SetChannel(int channel) = 0;
    virtual int GetNumber() const = 0;
    virtual void SetNumber(int number) = 0;
    virtual void SetAutomationEnabled(bool automationEnabled) = 0;
    virtual bool IsAutomationEnabled() const = 0;
    virtual DataModel::Objects::EParamValueCurve GetCurve() const = 0;
    virtual void SetCurve(DataModel::Objects::EParamValueCurve curve) = 0;
    virtual double GetMin() const = 0;
    virtual void SetMin(double min) = 0;
    virtual double GetMax() const = 0;
    virtual void SetMax(double max) = 0;
    virtual Core::IEventProvider* GetChangedEvent() const = 0;
    virtual ~IMIDICCSetting() = default;
};

} // namespace Morvo::Audio::Plugin
