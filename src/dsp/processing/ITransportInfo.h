#pragma once

#include <cstdint>

namespace Morvo::Audio::DSP
{

// The host transport during the current block. Positions in quarter notes
// unless said otherwise; the loop points mean something only while looping.
class ITransportInfo
{
public:
    // Beats per minute.
    virtual double GetTempo() const = 0;
    virtual int GetTimeSignatureNumerator() const = 0;
    virtual int GetTimeSignatureDenominator() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsRecording() const = 0;
    virtual int64_t GetSamplePosition() const = 0;
    // Seconds: the sample position over the sample rate, 0 at a rate of 0.
    virtual double GetTimePosition() const = 0;
    virtual double GetQuarterNotePosition() const = 0;
    virtual double GetBarStartPosition() const = 0;
    virtual double GetLoopStartPosition() const = 0;
    virtual double GetLoopEndPosition() const = 0;
    // 0 none, 1 24 fps, 2 25, 3 29.97, 4 29.97 drop-frame, 5 30, 6 30
    // drop-frame, 7 23.976, 8 24.975, 9 59.94, 10 60.
    virtual int GetSMPTEFrameRate() const = 0;
    // Frames.
    virtual double GetSMPTEOffset() const = 0;
    virtual ~ITransportInfo() = default;
};

} // namespace Morvo::Audio::DSP
