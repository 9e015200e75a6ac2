/*
 * Passes the two counts to the setting collections; the message starts default-built.
 */
#include "plugin/midi/CMIDIController.h"

namespace Morvo::Audio::Plugin
{

CMIDIController::CMIDIController(int inputCount, int outputCount)
    : m_inputs(inputCount), m_outputs(outputCount)
{
}

} // namespace Morvo::Audio::Plugin
