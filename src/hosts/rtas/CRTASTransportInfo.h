#pragma once

#include "dsp/processing/ITransportInfo.h"

namespace RTASKit
{
class CTransportAccessor;
}

namespace MorvoExt::RTASPlugin
{

// The host's transport for one block, built on the stack by render. Every
// host query may fail; a failed one answers 0, 0.0 or false. The loop and
// bar queries run at most once for the block.
class CRTASTransportInfo : public Morvo::Audio::DSP::ITransportInfo
{
public:
    static constexpr double kTicksPerQuarterNote = 960000.0;

    CRTASTransportInfo(const RTASKit::CTransportAccessor& accessor, double sampleRate)
        : m_accessor(accessor), m_sampleRate(sampleRate)
    {
    }

    double GetTempo() const override;
    int GetTimeSignatureNumerator() const override;
    int GetTimeSignatureDenominator() const override;
    bool IsPlaying() const override;
    bool IsLooping() const override;
    bool IsRecording() const override { return false; }
    int64_t GetSamplePosition() const override;
    double GetTimePosition() const override;
    double GetQuarterNotePosition() const override;
    double GetBarStartPosition() const override;
    double GetLoopStartPosition() const override;
    double GetLoopEndPosition() const override;
    int GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffset() const override { return 0.0; }

private:
    void AskLoop() const;

    const RTASKit::CTransportAccessor& m_accessor;
    double m_sampleRate;
    mutable bool m_loopAsked = false;
    mutable bool m_loopOn = false;
    mutable double m_loopStart = 0.0;
    mutable double m_loopEnd = 0.0;
    mutable bool m_barAsked = false;
    mutable double m_barStart = 0.0;
};

} // namespace MorvoExt::RTASPlugin
