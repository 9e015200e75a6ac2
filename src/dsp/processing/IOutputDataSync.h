#pragma once

namespace Morvo::Audio::DSP
{

// The clock that says when a filter's output values are refreshed for
// readers.
class IOutputDataSync
{
public:
    // Enough samples counted since the last refresh.
    virtual bool IsRefreshDue() const = 0;
    // Restarts the count.
    virtual void ClearDue() = 0;
    // Refreshes per second; the period is the sample rate over it (0 for 0).
    virtual void SetRefreshRate(double rate) = 0;
    virtual double GetRefreshRate() const = 0;
    virtual ~IOutputDataSync() = default;
};

} // namespace Morvo::Audio::DSP
