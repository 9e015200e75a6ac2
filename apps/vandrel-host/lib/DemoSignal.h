#pragma once

#include <vector>

namespace VandrelHost
{

// "gen:demo": 6 s of stereo at 44.1 kHz, interleaved, a decaying plucked
// chord over a drum-like pulse, peak about -6 dBFS. The same every time.
constexpr double kDemoSampleRate = 44100.0;
constexpr int kDemoChannels = 2;
std::vector<float> MakeDemoSignal();

} // namespace VandrelHost
