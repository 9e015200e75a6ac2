/*
 * Builds the time and transport record of a block and moves it forward by a number of samples.
 * FillProcessContext takes fresh readings from the clock and the transport; AdvanceProcessContext
 * then works only from what the record holds, so it needs a filled context.
 */
#include "pluginhost/vst3/VST3ProcessContext.h"

#include "dsp/processing/ITransportInfo.h"

#include <cmath>
#include <ctime>

namespace Morvo::Audio::VST3Host
{

using Context = ABI::ProcessContext;

ABI::int64 SystemTimeNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before the multiplication, so the product is computed in 64 bits whatever the size
    // of tv_sec.
    return static_cast<ABI::int64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void FillProcessContext(ABI::ProcessContext& context, double sampleRate, const DSP::ITransportInfo* transport)
{
    context = {};
    context.state = Context::kSystemTimeValid;
    context.sampleRate = sampleRate;
    context.systemTime = SystemTimeNanoseconds();
    // Without a transport the positions, tempo and time signature stay 0 and their valid bits stay
    // clear.
    if (transport == nullptr)
        return;
    context.state |= Context::kTempoValid | Context::kTimeSigValid | Context::kProjectTimeMusicValid |
                     Context::kBarPositionValid;
    if (transport->IsPlaying())
        context.state |= Context::kPlaying;
    if (transport->IsRecording())
        context.state |= Context::kRecording;
    if (transport->IsLooping())
    {
        // The cycle bits are set together with the two positions; when not looping, both positions
        // remain 0 and unmarked.
        context.state |= Context::kCycleActive | Context::kCycleValid;
        context.cycleStartMusic = transport->GetLoopStartPosition();
        context.cycleEndMusic = transport->GetLoopEndPosition();
    }
    context.projectTimeSamples = transport->GetSamplePosition();
    context.projectTimeMusic = transport->GetQuarterNotePosition();
    context.barPositionMusic = transport->GetBarStartPosition();
    context.tempo = transport->GetTempo();
    context.timeSigNumerator = transport->GetTimeSignatureNumerator();
    context.timeSigDenominator = transport->GetTimeSignatureDenominator();
}

void AdvanceProcessContext(ABI::ProcessContext& context, int n)
{
    if (n <= 0)
        return;
    const bool rolling = (context.state & (Context::kPlaying | Context::kRecording)) != 0;
    // Guards the divisions by the sample rate below; a NaN rate fails the test as well.
    const bool timed = context.sampleRate > 1.0;
    if (rolling)
    {
        // Counted in samples, so this position needs no sample rate and moves even when the rate
        // is unusable.
        context.projectTimeSamples += n;
        // Quarter notes in one denominator note: 4 / 8 = 0.5, which makes a 6/8 bar 6 * 0.5 = 3
        // quarter notes long. A denominator of 0 is treated as a quarter note to avoid dividing by
        // zero.
        const double denominatorScale =
            context.timeSigDenominator != 0 ? 4.0 / context.timeSigDenominator : 1.0;
        if (timed)
            context.projectTimeMusic += n / context.sampleRate * context.tempo / 60.0 * denominatorScale;
        const double barLength = context.timeSigNumerator * denominatorScale;
        if (barLength > 0.0 && std::isfinite(context.projectTimeMusic) &&
            std::isfinite(context.barPositionMusic))
        {
            // Whole bars at once, then at most a step or two: a far position
            // must not cost one iteration per bar.
            const double bars = std::floor((context.projectTimeMusic - context.barPositionMusic) / barLength);
            // Stops one bar short and leaves the rest to the loop. With 4-quarter bars, a bar
            // start of 0 and a position of 17, bars is 4, the start jumps to 12, and one step
            // takes it to 16.
            if (bars > 1.0)
                context.barPositionMusic += (bars - 1.0) * barLength;
            for (int step = 0; step < 3 && context.barPositionMusic + barLength <= context.projectTimeMusic;
                 ++step)
                context.barPositionMusic += barLength;
        }
    }
    if (timed)
        context.systemTime += static_cast<ABI::int64>(n / context.sampleRate * 1e9);
}

} // namespace Morvo::Audio::VST3Host
