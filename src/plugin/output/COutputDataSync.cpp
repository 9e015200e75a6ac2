#include "plugin/output/COutputDataSync.h"

#include "core/strings/SaturatingToInt.h"

#include <algorithm>
#include <climits>

namespace Morvo::Audio::DSP
{

namespace
{
constexpr auto kRelaxed = std::memory_order_relaxed;
}

bool COutputDataSync::IsRefreshDue() const
{
    return m_sampleCount.load(kRelaxed) >= m_period.load(kRelaxed);
}

void COutputDataSync::ClearDue()
{
    m_sampleCount.store(0, kRelaxed);
}

void COutputDataSync::SetRefreshRate(double rate)
{
    m_refreshRate.store(rate, kRelaxed);
    UpdatePeriod();
}

double COutputDataSync::GetRefreshRate() const
{
    return m_refreshRate.load(kRelaxed);
}

void COutputDataSync::SetSampleRate(double sampleRate)
{
    m_sampleRate.store(sampleRate, kRelaxed);
    UpdatePeriod();
    m_sampleCount.store(m_period.load(kRelaxed), kRelaxed);
}

void COutputDataSync::AddSamples(int count)
{
    // Saturates: a clock left uncleared for a very long time stays due.
    const long long sum = static_cast<long long>(m_sampleCount.load(kRelaxed)) + count;
    m_sampleCount.store(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)), kRelaxed);
}

void COutputDataSync::UpdatePeriod()
{
    const double rate = m_refreshRate.load(kRelaxed);
    // The rate comes from the user's settings file: a NaN, a tiny or a huge
    // rate saturates instead of overflowing the conversion.
    const int period =
        rate == 0.0 ? 0 : CoreUtilities::SaturatingToInt(m_sampleRate.load(kRelaxed) / rate, 0);
    m_period.store(period, kRelaxed);
}

} // namespace Morvo::Audio::DSP
