#pragma once

#include "core/events/IEventProvider.h"

namespace Morvo::DataModel::detail
{

// The one-flag capture rule shared by every capture object: begin fires only
// when idle, end only while capturing, and the flag changes before the event
// fires so that listeners read the new state.
inline void OpenCapture(bool& capturing, Core::INotify& begun)
{
    if (capturing)
        return;
    capturing = true;
    begun.Notify();
}

inline void CloseCapture(bool& capturing, Core::INotify& ended)
{
    if (!capturing)
        return;
    capturing = false;
    ended.Notify();
}

} // namespace Morvo::DataModel::detail
