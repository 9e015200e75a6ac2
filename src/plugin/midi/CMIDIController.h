/*
 * Holds the MIDI mapping by value: two setting collections and the last message, handed out as
 * references to their interfaces, so callers edit the members in place. Those references are good
 * only while the controller lives. The element type of each collection decides the automation
 * default of its settings.
 */
#pragma once

#include "core/containers/TDynamicCollection.h"
#include "plugin/midi/CMIDICCMessage.h"
#include "plugin/midi/CMIDICCSetting.h"
#include "plugin/midi/IMIDIController.h"

namespace Morvo::Audio::Plugin
{

using CInputMIDICCSettings = CoreUtilities::TDynamicCollection<CInputMIDICCSetting, IMIDICCSetting>;
using COutputMIDICCSettings = CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting>;

// Inputs start with host automation on, outputs with it off.
class CMIDIController : public virtual IMIDIController
{
public:
    CMIDIController(int inputCount, int outputCount);
    CMIDIController(const CMIDIController&) = delete;
    CMIDIController& operator=(const CMIDIController&) = delete;

    const Containers::IVector<IMIDICCSetting>& GetInputSettings() const override { return m_inputs; }
    Containers::IVector<IMIDICCSetting>& GetInputSettings() override { return m_inputs; }
    const Containers::IVector<IMIDICCSetting>& GetOutputSettings() const override { return m_outputs; }
    Containers::IVector<IMIDICCSetting>& GetOutputSettings() override { return m_outputs; }
    IMIDICCMessage& GetLastMessage() override { return m_lastMessage; }

private:
    // The element's constructor passes true to CMIDICCSetting; that is its only difference from an
    // output's element.
    CInputMIDICCSettings m_inputs;
    COutputMIDICCSettings m_outputs;
    CMIDICCMessage m_lastMessage;
};

} // namespace Morvo::Audio::Plugin
