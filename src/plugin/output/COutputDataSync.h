#pragma once

#include "dsp/processing/IOutputDataSync.h"

#include <atomic>

namespace Morvo::Audio::DSP
{

// The plug-in's clock of output refreshes: counts processed samples and is
// due once they fill one period (sample rate / refresh rate). Clearing drops
// the remainder, so every period starts at a block boundary. Counted on the
// audio thread or the output timer, rated from the editor's thread.
class COutputDataSync : public virtual IOutputDataSync
{
public:
    COutputDataSync() = default;
    COutputDataSync(const COutputDataSync&) = delete;
    COutputDataSync& operator=(const COutputDataSync&) = delete;

    bool IsRefreshDue() const override;
    void ClearDue() override;
    // Keeps the count.
    void SetRefreshRate(double rate) override;
    double GetRefreshRate() const override;

    // The next check is due after a new sample rate.
    void SetSampleRate(double sampleRate);
    void AddSamples(int count);

    int GetPeriod() const { return m_period.load(std::memory_order_relaxed); }

private:
    void UpdatePeriod();

    std::atomic<int> m_sampleCount{0};
    // 0 or below: every check is due.
    std::atomic<int> m_period{0};
    std::atomic<double> m_refreshRate{0.0};
    std::atomic<double> m_sampleRate{0.0};
};

} // namespace Morvo::Audio::DSP
