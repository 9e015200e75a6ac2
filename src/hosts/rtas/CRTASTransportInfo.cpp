/*
 * Answers an effect's transport questions by querying the host's accessor and turning its ticks
 * into quarter notes. Tempo, meter and positions are asked anew on every call, while the loop and
 * bar answers are kept in mutable members after the first request. The playing state selects the
 * sample position query, and that position in turn feeds the time and the bar start.
 */
#include "hosts/rtas/CRTASTransportInfo.h"

#include "rtaskit/CTransportAccessor.h"
#include "rtaskit/RTKABI.h"

namespace MorvoExt::RTASPlugin
{

double CRTASTransportInfo::GetTempo() const
{
    double tempo = 0.0;
    return m_accessor.GetTempo(&tempo) == RTK_OK ? tempo : 0.0;
}

int CRTASTransportInfo::GetTimeSignatureNumerator() const
{
    int32_t numerator = 0;
    int32_t denominator = 0;
    return m_accessor.GetMeter(&numerator, &denominator) == RTK_OK ? numerator : 0;
}

int CRTASTransportInfo::GetTimeSignatureDenominator() const
{
    int32_t numerator = 0;
    int32_t denominator = 0;
    return m_accessor.GetMeter(&numerator, &denominator) == RTK_OK ? denominator : 0;
}

bool CRTASTransportInfo::IsPlaying() const
{
    bool running = false;
    return m_accessor.IsTransportRunning(&running) == RTK_OK && running;
}

void CRTASTransportInfo::AskLoop() const
{
    if (m_loopAsked)
        return;
    // Set before the query, so a failed one is not repeated and the loop stays off with both ends
    // at 0.0.
    m_loopAsked = true;
    bool on = false;
    int64_t start = 0;
    int64_t end = 0;
    if (m_accessor.GetLoop(&on, &start, &end) != RTK_OK)
        return;
    m_loopOn = on;
    m_loopStart = double(start) / kTicksPerQuarterNote;
    m_loopEnd = double(end) / kTicksPerQuarterNote;
}

bool CRTASTransportInfo::IsLooping() const
{
    AskLoop();
    return m_loopOn;
}

double CRTASTransportInfo::GetLoopStartPosition() const
{
    AskLoop();
    return m_loopStart;
}

double CRTASTransportInfo::GetLoopEndPosition() const
{
    AskLoop();
    return m_loopEnd;
}

int64_t CRTASTransportInfo::GetSamplePosition() const
{
    int64_t sample = 0;
    // The host has separate queries for a running and a stopped transport. A failed playing query
    // counts as stopped.
    const int32_t result = IsPlaying() ? m_accessor.GetRunningSamplePosition(&sample)
                                       : m_accessor.GetStoppedSamplePosition(&sample);
    return result == RTK_OK ? sample : 0;
}

double CRTASTransportInfo::GetTimePosition() const
{
    return m_sampleRate != 0.0 ? double(GetSamplePosition()) / m_sampleRate : 0.0;
}

double CRTASTransportInfo::GetQuarterNotePosition() const
{
    int64_t ticks = 0;
    return m_accessor.GetTickPosition(&ticks) == RTK_OK ? double(ticks) / kTicksPerQuarterNote : 0.0;
}

double CRTASTransportInfo::GetBarStartPosition() const
{
    if (m_barAsked)
        return m_barStart;
    // A failure below is remembered too: later calls return the initial 0.0.
    m_barAsked = true;
    int64_t position = 0;
    int32_t beat = 0;
    int64_t ticks = 0;
    if (m_accessor.GetTickPosition(&position) != RTK_OK ||
        m_accessor.GetBarPosition(GetSamplePosition(), &beat, &ticks) != RTK_OK)
        return m_barStart;
    // Beats count from 1. At tick 6720000 on beat 4 with 0 ticks over, three whole beats are
    // 2880000 ticks, so the bar starts at 3840000 ticks, or quarter note 4.0.
    const auto whole = int64_t(double(beat - 1) * kTicksPerQuarterNote + 0.5);
    m_barStart = double(position - whole - ticks) / kTicksPerQuarterNote;
    return m_barStart;
}

} // namespace MorvoExt::RTASPlugin
