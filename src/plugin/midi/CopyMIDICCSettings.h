#pragma once

#include "core/containers/IVector.h"
#include "plugin/midi/IMIDICCSetting.h"

namespace Morvo::Audio::Plugin
{

// Copies the settings of the common indexes (the smaller count) through the
// setters, so each destination setting fires for what changed: type,
// channel, MIDI switch, automation switch, number, curve, max, min. Neither
// count changes.
void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& destination);

} // namespace Morvo::Audio::Plugin
