/*
 * Answers tempo, meter, loop and position queries from the transport record held by a MIDI
 * process. Each query first needs a process and the validity bits it depends on, then non-null
 * result pointers. Results are written only once the checks have passed, so a failed call leaves
 * the caller's variables untouched. The bar query goes further and works out beat and ticks for a
 * sample position other than the host's own.
 */
#include "rtaskit/CTransportAccessor.h"

#include "rtaskit/CMIDIProcess.h"
#include "rtaskit/CProcess.h"

#include <cmath>

namespace RTASKit
{

namespace
{

constexpr int64_t kTicksPerQuarter = RTK_TICKS_PER_QUARTER;
constexpr int64_t kTicksPerWhole = 4 * kTicksPerQuarter;
// Far beyond any song; keeps the bar arithmetic clear of overflow.
constexpr int64_t kTickLimit = int64_t(1) << 60;

bool Has(const RTKTransport& transport, uint32_t bits)
{
    // With several bits in one mask all of them must be set; a single missing bit gives false.
    return (transport.validMask & bits) == bits;
}

// Rounds toward minus infinity, where C++ division truncates toward zero: -7 / 4 gives -1 with
// remainder -3, so the result becomes -2. Positions before zero need this to fall into the bar
// that starts before them. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t quotient = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

} // namespace

CTransportAccessor::CTransportAccessor(const CMIDIProcess* process) : m_process(process)
{
}

int32_t CTransportAccessor::GetTempo(double* bpm) const
{
    if (!m_process || !Has(m_process->GetTransport(), RTK_TR_TEMPO))
        return RTK_ERR_NO_TRANSPORT;
    if (!bpm)
        return RTK_ERR_ARG;
    *bpm = m_process->GetTransport().tempo;
    return RTK_OK;
}

int32_t CTransportAccessor::GetMeter(int32_t* numerator, int32_t* denominator) const
{
    if (!m_process || !Has(m_process->GetTransport(), RTK_TR_METER))
        return RTK_ERR_NO_TRANSPORT;
    if (!numerator || !denominator)
        return RTK_ERR_ARG;
    *numerator = m_process->GetTransport().meterNum;
    *denominator = m_process->GetTransport().meterDen;
    return RTK_OK;
}

int32_t CTransportAccessor::IsTransportRunning(bool* running) const
{
    if (!m_process || !Has(m_process->GetTransport(), RTK_TR_RUNNING))
        return RTK_ERR_NO_TRANSPORT;
    if (!running)
        return RTK_ERR_ARG;
    *running = m_process->GetTransport().running != 0;
    return RTK_OK;
}

int32_t CTransportAccessor::GetLoop(bool* on, int64_t* startTicks, int64_t* endTicks) const
{
    if (!m_process || !Has(m_process->GetTransport(), RTK_TR_LOOP))
        return RTK_ERR_NO_TRANSPORT;
    if (!on || !startTicks || !endTicks)
        return RTK_ERR_ARG;
    const RTKTransport& transport = m_process->GetTransport();
    *on = transport.loopOn != 0;
    *startTicks = transport.loopStartTicks;
    *endTicks = transport.loopEndTicks;
    return RTK_OK;
}

int32_t CTransportAccessor::GetRunningSamplePosition(int64_t* sample) const
{
    if (!m_process || !Has(m_process->GetTransport(), RTK_TR_RUNNING_POS))
        return RTK_ERR_NO_TRANSPORT;
    if (!sample)
        return RTK_ERR_ARG;
    *sample = m_process->GetTransport().runningSample;
    return RTK_OK;
}

int32_t CTransportAccessor::GetStoppedSamplePosition(int64_t* sample) const
{
    if (!m_process || !Has(m_process->GetTransport(), RTK_TR_STOPPED_POS))
        return RTK_ERR_NO_TRANSPORT;
    if (!sample)
        return RTK_ERR_ARG;
    *sample = m_process->GetTransport().stoppedSample;
    return RTK_OK;
}

int32_t CTransportAccessor::GetTickPosition(int64_t* ticks) const
{
    if (!m_process || !Has(m_process->GetTransport(), RTK_TR_TICKS))
        return RTK_ERR_NO_TRANSPORT;
    if (!ticks)
        return RTK_ERR_ARG;
    *ticks = m_process->GetTransport().ticks;
    return RTK_OK;
}

int32_t CTransportAccessor::GetBarPosition(int64_t sample, int32_t* beat, int64_t* ticks) const
{
    if (!m_process || !Has(m_process->GetTransport(), RTK_TR_TICKS | RTK_TR_METER | RTK_TR_BAR))
        return RTK_ERR_NO_TRANSPORT;
    if (!beat || !ticks)
        return RTK_ERR_ARG;
    const RTKTransport& transport = m_process->GetTransport();
    if (transport.meterNum < 1 || transport.meterDen < 1)
        return RTK_ERR_RANGE;
    // In 6/8 this is 6 * 4 / 8 = 3 quarters. A very large denominator can bring it down to 0,
    // which the next check catches before it becomes a divisor.
    const int64_t barTicks = int64_t(transport.meterNum) * kTicksPerWhole / transport.meterDen;
    if (barTicks < 1)
        return RTK_ERR_RANGE;

    // With the bar bit set the host vouches for the position fields the
    // query moves from, whatever their own bits say.
    int64_t position = transport.ticks;
    const int64_t own = transport.running != 0 ? transport.runningSample : transport.stoppedSample;
    if (sample != own) {
        const double rate = m_process->GetOwner().GetSampleRate();
        // Negated so that a NaN rate is refused along with zero and negative ones.
        if (!(rate > 0.0))
            return RTK_ERR_NO_TRANSPORT;
        // At tempo 120 and rate 48000, a sample 48000 ahead of the host's own adds 120 * 16000 =
        // 1920000 ticks.
        const double moved =
            double(position) + (double(sample) - double(own)) * transport.tempo * 16000.0 / rate;
        // Tested before rounding, because llround gives no defined result for a NaN, an infinity
        // or a value beyond its range.
        if (!std::isfinite(moved) || std::fabs(moved) > double(kTickLimit))
            return RTK_ERR_RANGE;
        position = std::llround(moved);
    }
    // Needed as well for the path where the sample equals the host's own and its ticks came in
    // unchecked.
    if (position < -kTickLimit || position > kTickLimit)
        return RTK_ERR_RANGE;
    // One tick before zero in 4/4 floors to bar -1, which starts four quarters before zero, so the
    // answer is beat 4 and one tick less than a quarter. Beats start at 1 and count quarters
    // whatever the denominator.
    const int64_t barStart = FloorDiv(position, barTicks) * barTicks;
    *beat = int32_t((position - barStart) / kTicksPerQuarter + 1);
    *ticks = (position - barStart) % kTicksPerQuarter;
    return RTK_OK;
}

} // namespace RTASKit
