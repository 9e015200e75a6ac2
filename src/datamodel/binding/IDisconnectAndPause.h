#pragma once

#include "core/events/IDisconnect.h"

namespace Morvo::DataModel
{

// The pause control of links, connections and action triggers. While paused
// an object keeps its connections but does nothing; resuming brings its
// target up to date.
class IDisconnectAndPause : public virtual Core::IDisconnect
{
public:
    virtual void Pause(bool pause) = 0;
};

} // namespace Morvo::DataModel
