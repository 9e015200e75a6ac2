#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VandrelHost
{

// "gen:demo": 6 s of stereo at 44.1 kHz, interleaved, a decaying plucked
// chord over a drum-like pulse, peak about -6 dBFS. The same every time.
constexpr double kDemoSampleRate = 44100.0;
constexpr int kDemoChannels = 2;
std::vector<float> MakeDemoSignal();

// "gen:sine:HZ:SEC" (a sine at -6 dBFS in both channels) and
// "gen:silence:SEC", stereo at 44.1 kHz, made as they are read.
struct SGeneratedSignal
{
    double frequency = 0.0; // 0 for silence
    int64_t frames = 0;
};

// False with a one-line reason for a malformed sine or silence name.
// `known` tells whether the name is one of the two kinds at all.
bool ParseGeneratedSignal(const std::string& name, SGeneratedSignal& signal, bool& known, std::string& error);

// `frames` interleaved frames from `first` on.
void FillGeneratedSignal(const SGeneratedSignal& signal, int64_t first, float* interleaved, int frames);

} // namespace VandrelHost
