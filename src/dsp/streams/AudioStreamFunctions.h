#pragma once

#include "core/containers/IVector.h"

namespace Morvo::Audio::DSP
{

class IAudioStream;

using ConstAudioStreams = Containers::IConstVector<IAudioStream>;
using AudioStreams = Containers::IVector<IAudioStream>;

// Block-by-block stream operations for the audio thread: none allocates,
// locks or throws. n is a frame count; operations never go past a stream's
// frames (a stride-0 stream has one float for all of them), and streams
// without storage are left alone. Zeroing writes 0.0 to the frames.

// Zeroes every frame (stride honoured), then flags the stream silent.
void SilenceAudioStream(IAudioStream& stream);
// SilenceAudioStream on each stream.
void ClearAudioStreams(AudioStreams& streams);
// For n = all frames only flags it silent; otherwise zeroes the first n.
void ClearAudioStream(IAudioStream& stream, int n);

// Copies n frames; a silent source covering the whole destination only flags
// the destination silent. A source without storage copies zeros.
void CopyAudioStream(const IAudioStream& source, IAudioStream& destination, int n);
// Channel by channel; destinations past the sources get the last source.
void CopyAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, int n);
// As CopyAudioStreams, but destinations past the sources are cleared.
void CopyAudioStreamsAndClear(const ConstAudioStreams& source, AudioStreams& destination, int n);

// The silent flag, or every frame within the threshold (a stride-0 stream:
// its value strictly below it). An empty stream is silent.
bool IsAudioStreamSilent(const IAudioStream& stream, float threshold);
bool AreAudioStreamsSilent(const ConstAudioStreams& streams, float threshold);
// True when none of the n samples is a NaN or an infinity.
bool AreSamplesFinite(const float* samples, int n);
// AreSamplesFinite over the first n frames of the stream (stride honoured).
bool IsAudioStreamFinite(const IAudioStream& stream, int n);
// Copies n samples with every NaN or infinity made 0.
void CopyFiniteSamples(const float* in, float* out, int n);
// The largest input magnitude a host hands a filter, +60 dBFS: one huge
// finite sample would hold a limiter's gain near zero for minutes.
inline constexpr float kHostInputLimit = 1000.0f;
// AreSamplesFinite, and no sample's magnitude above `limit` (finite, >= 0).
bool AreSamplesFiniteWithin(const float* samples, int n, float limit);
// CopyFiniteSamples, each finite sample beyond ±limit held to it, its sign
// kept, in the same pass.
void CopyFiniteSamplesWithin(const float* in, float* out, int n, float limit);
// True when the frames of the two streams share memory.
bool AudioStreamsOverlap(const IAudioStream& a, const IAudioStream& b);

// out = a + g (b - a) per frame, with g starting at `gain` for every channel
// and moving by `step` per frame within 0..1; `gain` receives the final g.
// A shorter A or B reuses its last channel; an empty one reads as silence.
// `channelLimit` (-1 for all) caps the output channels. True while the ramp
// is under way (final gain neither 0 nor 1).
bool CrossfadeAudioStreams(const ConstAudioStreams& a, const ConstAudioStreams& b, AudioStreams& output, int n,
                           float& gain, float step, int channelLimit);
// CrossfadeAudioStreams from silence to `input` over every channel.
bool RampAudioStreams(const ConstAudioStreams& input, AudioStreams& output, int n, float& gain, float step);

// Multiplies n frames by the gain; below a gain of 1 results that underflow
// (zero or denormal) are stored as +0.
void ApplyGainToAudioStream(IAudioStream& stream, float gain, int n);
void ApplyGainToAudioStreams(AudioStreams& streams, float gain, int n);

// destination += source frame by frame, unless the source is silent.
void MixAudioStream(const IAudioStream& source, IAudioStream& destination, int n);
// Pairwise; destinations past the sources get the last source mixed in.
void MixAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, int n);

} // namespace Morvo::Audio::DSP
