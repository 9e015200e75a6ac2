/*
 * Walks both collections by index and passes each source value through the matching destination
 * setter. The setters fire one by one, so a listener can see a setting half copied. Destination
 * settings beyond the common count keep their values.
 */
#include "plugin/midi/CopyMIDICCSettings.h"

#include <algorithm>

namespace Morvo::Audio::Plugin
{

void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& destination)
{
    const int count = std::min(source.GetCount(), destination.GetCount());
    for (int i = 0; i < count; ++i)
    {
        const IMIDICCSetting& from = source.Get(i);
        IMIDICCSetting& to = destination.Get(i);
        to.SetType(from.GetType());
        to.SetChannel(from.GetChannel());
        to.SetMidiEnabled(from.IsMidiEnabled());
        to.SetAutomationEnabled(from.IsAutomationEnabled());
        to.SetNumber(from.GetNumber());
        to.SetCurve(from.GetCurve());
        to.SetMax(from.GetMax());
        to.SetMin(from.GetMin());
    }
}

} // namespace Morvo::Audio::Plugin
