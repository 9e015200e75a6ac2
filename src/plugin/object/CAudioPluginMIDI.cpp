/*
 * Turns MIDI events into parameter and preset changes, and output parameters into controller
 * events. An incoming event can take two independent routes: bank and program numbers are only
 * parked in atomics for later, while a controller change moves matching host inputs at once. In
 * both directions values pass through a 0..1 control position, which each parameter's setting maps
 * to or from its own range. Output keeps the last 7-bit value per parameter to suppress repeats.
 */
#include "core/midi/IMIDIEvent.h"
#include "dsp/midi/MIDIMessageFunctions.h"
#include "dsp/processing/IFilter.h"
#include "plugin/midi/ControlPosition.h"
#include "plugin/midi/IMIDICCMessage.h"
#include "plugin/object/CAudioPluginInternalsBase.h"
#include "plugin/settings/CAudioPluginDefaultSettings.h"
#include "plugin/settings/IStaticSettings.h"

#include <algorithm>

namespace Morvo::Audio::Plugin
{

namespace
{

constexpr int kControllerSetting = 0;

// A position of 0..1 as a 7-bit controller value; anything outside, a NaN
// included, is limited first so the conversion stays defined.
int PositionToMIDIValue(double position)
{
    // A NaN fails every comparison, so the negated test sends it to 0; `position <= 0.0` would let
    // it through to the cast.
    if (!(position > 0.0))
        position = 0.0;
    else if (position > 1.0)
        position = 1.0;
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 64, and 1.0 gives 127.5, cut to
    // 127.
    return static_cast<int>(127.0 * position + 0.5);
}

} // namespace

bool CAudioPluginInternalsBase::ProcessMIDIInput(const MIDI::IConstMIDIEvent& event, IMIDICCMessage& message)
{
    const int kind = MIDI::GetMIDIMessageKind(event);
    const int channel = MIDI::GetMIDIChannel(event);
    const int programChannel =
        m_staticSettings ? m_staticSettings->GetDefaultSettings().GetProgramChangeChannel() : -1;
    // Channel 0 listens on all channels, -1 on none.
    if (programChannel == 0 || (programChannel != -1 && programChannel == channel))
    {
        if (kind == MIDI::kMIDIControlChange)
        {
            m_pendingProgramFlag.exchange(0);
            const int controller = MIDI::GetControllerNumber(event);
            if (controller == 0)
            {
                m_bankSelectMSB = MIDI::GetControllerValue(event);
                m_pendingBankFlag.exchange(1);
            }
            else if (controller == 32)
            {
                m_bankSelectLSB = MIDI::GetControllerValue(event);
                m_pendingBankFlag.exchange(1);
            }
        }
        else if (kind == MIDI::kMIDIProgramChange)
        {
            m_pendingProgram = MIDI::GetProgramNumber(event);
            // Taking the flag uses a bank select once; a program change without a new one keeps
            // the current bank.
            if (m_pendingBankFlag.exchange(0) == 1)
            {
                const int msb = m_bankSelectMSB;
                const int lsb = m_bankSelectLSB;
                // With both halves, MSB 1 and LSB 2 give bank 130; a half that never came is left
                // out, so MSB 1 alone gives bank 1.
                if (msb != -1 && lsb != -1)
                    m_currentBank = msb * 128 + lsb;
                else if (msb == -1)
                    m_currentBank = lsb;
                else
                    m_currentBank = msb;
                // Cleared so that a later bank select sending one half cannot combine with a stale
                // other half.
                m_bankSelectMSB = -1;
                m_bankSelectLSB = -1;
            }
            // Raised last, so a thread that sees the flag finds the program and bank already
            // stored.
            m_pendingProgramFlag.exchange(1);
        }
    }

    if (!m_hostInputs || kind != MIDI::kMIDIControlChange)
        return false;
    const int number = MIDI::GetControllerNumber(event);
    const int value = MIDI::GetControllerValue(event);
    message.SetChannel(channel);
    message.SetNumber(number);
    message.SetValue(value);
    const auto& settings = m_midiController.GetInputSettings();
    const int count = std::min(settings.GetCount(), m_hostInputs->GetCount());
    for (int i = 0; i < count && i < m_inputParamsInfo.GetCount(); ++i)
    {
        const IMIDICCSetting& setting = settings.Get(i);
        // A setting on channel 0 accepts every channel. The loop goes on after a match, so one
        // controller can move several parameters.
        if (!setting.IsMidiEnabled() || setting.GetType() != kControllerSetting ||
            (setting.GetChannel() != 0 && setting.GetChannel() != channel) || setting.GetNumber() != number)
            continue;
        const double paramValue = ControlPositionToValue(m_inputParamsInfo.Get(i), setting, value * (1.0 / 127.0));
        DataModel::ICaptureParam& param = m_hostInputs->Get(i);
        // A capture already under way stays open, so a controller move does not end a gesture
        // begun elsewhere.
        const bool capturing = param.IsCapturing();
        param.BeginCapture();
        param.SetValue(paramValue);
        if (!capturing)
            param.EndCapture();
    }
    return true;
}

bool CAudioPluginInternalsBase::GetMIDIOutput(int index, MIDI::IMIDIEvent& event)
{
    const auto& settings = m_midiController.GetOutputSettings();
    if (!m_effect || index < 0 || index >= settings.GetCount() ||
        index >= static_cast<int>(m_lastMIDIValues.size()))
        return false;
    const IMIDICCSetting& setting = settings.Get(index);
    if (!setting.IsMidiEnabled())
        return false;
    const double value = m_effect->GetOutputParamsValues().GetValue(index);
    const int midiValue = PositionToMIDIValue(ValueToControlPosition(m_outputParamsInfo->Get(index), setting, value));
    // Compared after rounding: a move from 0.500 to 0.503 stays at 64 and sends nothing.
    if (midiValue == m_lastMIDIValues[static_cast<size_t>(index)])
        return false;
    m_lastMIDIValues[static_cast<size_t>(index)] = midiValue;
    MIDI::SetMIDIMessageKind(event, MIDI::kMIDIControlChange);
    const int channel = setting.GetChannel();
    // Any other channel number leaves the event's channel as the caller set it.
    if (channel >= 1 && channel <= 16)
        MIDI::SetMIDIChannel(event, channel);
    MIDI::SetControllerNumber(event, setting.GetNumber());
    MIDI::SetControllerValue(event, midiValue);
    event.SetTime(0.0);
    return true;
}

// The index is not checked here, so the caller must pass one valid for both the parameters and
// their settings.
double CAudioPluginInternalsBase::MIDIValueToParamValue(int index, int midiValue) const
{
    auto& controller = const_cast<CMIDIController&>(m_midiController);
    return ControlPositionToValue(m_inputParamsInfo.Get(index), controller.GetInputSettings().Get(index),
                                  midiValue * (1.0 / 127.0));
}

int CAudioPluginInternalsBase::ParamValueToMIDIValue(int index, double value) const
{
    auto& controller = const_cast<CMIDIController&>(m_midiController);
    return PositionToMIDIValue(
        ValueToControlPosition(m_outputParamsInfo->Get(index), controller.GetOutputSettings().Get(index), value));
}

} // namespace Morvo::Audio::Plugin
