/*
 * Turns the stored transport settings and a block's position into the snapshot for that block.
 * ForBlock changes nothing, so the same position and settings give the same result.
 */
#include "CTransportModel.h"

#include <cmath>

namespace VandrelHost
{

namespace
{
// Ticks at a sample position, 0 where the tempo or rate give no number
// that fits.
int64_t TicksAt(int64_t position, double tempo, double sampleRate)
{
    if (!(sampleRate > 0.0))
        return 0;
    // At 120 bpm and 44100 Hz, sample 22050 is half a second, exactly one quarter note.
    const double ticks =
        std::round(static_cast<double>(position) * tempo * RTK_TICKS_PER_QUARTER / (60.0 * sampleRate));
    // The bound lies just under the largest int64_t, about 9.22e18, so the cast below stays
    // defined.
    if (!std::isfinite(ticks) || std::fabs(ticks) >= 9.0e18)
        return 0;
    return static_cast<int64_t>(ticks);
}
} // namespace

RTKTransport CTransportModel::ForBlock(int64_t position) const
{
    RTKTransport transport{};
    transport.validMask = m_validMask;
    transport.tempo = m_tempo;
    transport.meterNum = m_meterNum;
    transport.meterDen = m_meterDen;
    transport.running = m_stopped ? 0 : 1;
    transport.loopOn = m_loopOn ? 1 : 0;
    transport.loopStartTicks = m_loopStart;
    transport.loopEndTicks = m_loopEnd;
    const int64_t head = m_stopped ? m_stoppedAt : position;
    transport.runningSample = head;
    transport.stoppedSample = m_stopped ? m_stoppedAt : 0;
    transport.ticks = TicksAt(head, m_tempo, m_sampleRate);
    return transport;
}

} // namespace VandrelHost
