#pragma once

#include <rtaskit/RTKABI.h>

#include <cstdint>

namespace VandrelHost
{

// The host's transport: what it tells the plug-in in each block. By
// default 120 bpm in 4/4, playing from sample 0, every field valid and no
// loop. Tests change it through the setters; values are passed on as set,
// nonsense included, since the plug-in must cope with any host.
class CTransportModel
{
public:
    void SetSampleRate(double sampleRate) { m_sampleRate = sampleRate; }
    void SetTempo(double bpm) { m_tempo = bpm; }
    void SetMeter(int32_t numerator, int32_t denominator)
    {
        m_meterNum = numerator;
        m_meterDen = denominator;
    }
    // Stopped, the play head stays at `position` whatever the block.
    void SetStopped(bool stopped, int64_t position = 0)
    {
        m_stopped = stopped;
        m_stoppedAt = position;
    }
    void SetLoop(bool on, int64_t startTicks = 0, int64_t endTicks = 0)
    {
        m_loopOn = on;
        m_loopStart = startTicks;
        m_loopEnd = endTicks;
    }
    void SetValidMask(uint32_t mask) { m_validMask = mask; }

    // The snapshot for a block starting at `position` samples.
    RTKTransport ForBlock(int64_t position) const;

    static constexpr uint32_t kAllValid = RTK_TR_TEMPO | RTK_TR_METER | RTK_TR_RUNNING | RTK_TR_LOOP |
                                          RTK_TR_RUNNING_POS | RTK_TR_STOPPED_POS | RTK_TR_TICKS | RTK_TR_BAR;

private:
    double m_sampleRate = 44100.0;
    double m_tempo = 120.0;
    int32_t m_meterNum = 4;
    int32_t m_meterDen = 4;
    bool m_stopped = false;
    int64_t m_stoppedAt = 0;
    bool m_loopOn = false;
    int64_t m_loopStart = 0;
    int64_t m_loopEnd = 0;
    uint32_t m_validMask = kAllValid;
};

} // namespace VandrelHost
