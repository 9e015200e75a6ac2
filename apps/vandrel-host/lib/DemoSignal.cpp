/*
 * Makes the host's built-in test audio as interleaved samples. MakeDemoSignal mixes pulses and
 * plucked strings into one buffer and then scales it to a fixed peak. ParseGeneratedSignal turns a
 * "gen:" name into a frequency and a length, which FillGeneratedSignal renders block by block.
 * Nothing is kept between calls, and the noise starts from a fixed seed, so the demo does not vary
 * from call to call.
 */
#include "DemoSignal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace VandrelHost
{

namespace
{
constexpr double kSeconds = 6.0;
constexpr double kPeak = 0.5; // -6 dBFS
constexpr double kLongestGenerated = 24.0 * 3600.0;

// A small generator of our own, so the signal does not depend on the
// standard library's distributions.
class CNoise
{
public:
    explicit CNoise(uint32_t seed) : m_state(seed) {}
    double Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        // The top 24 bits run from 0 to 16777215, so the result covers -1 up to just under 1. The
        // multiplication above wraps, as unsigned arithmetic allows.
        return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t m_state;
};

// One plucked string (a delay line with a two-point average) into both
// channels, panned.
void Pluck(std::vector<float>& out, int frames, double rate, double frequency, double start, double pan,
           CNoise& noise)
{
    // The line's length sets the pitch: at 44100 Hz, 440 Hz gives 100 samples. At least two are
    // needed so that a sample and its neighbour differ.
    const int length = std::max(2, static_cast<int>(std::lround(rate / frequency)));
    std::vector<double> line(static_cast<size_t>(length));
    for (double& v : line)
        v = noise.Next();
    const int first = static_cast<int>(start * rate);
    // Cosine and sine keep the total power equal across the pan: 0 is fully left, 1 fully right,
    // and 0.5 gives about 0.707 on both sides.
    const double left = std::cos(pan * std::numbers::pi / 2.0);
    const double right = std::sin(pan * std::numbers::pi / 2.0);
    int position = 0;
    for (int f = first; f < frames; ++f)
    {
        const size_t here = static_cast<size_t>(position);
        const size_t next = static_cast<size_t>((position + 1) % length);
        const double v = line[here];
        // Averaging neighbours dulls the high frequencies first, as on a real string. Twice 0.4985
        // is 0.997, so even the lowest ones lose a little on each pass and the note dies away.
        line[here] = 0.4985 * (v + line[next]);
        position = static_cast<int>(next);
        out[2 * static_cast<size_t>(f)] += static_cast<float>(left * v);
        out[2 * static_cast<size_t>(f) + 1] += static_cast<float>(right * v);
    }
}

// A falling sine with a noise click, twice a second.
void Pulses(std::vector<float>& out, int frames, double rate, CNoise& noise)
{
    for (double start = 0.0; start < kSeconds; start += 0.5)
    {
        const int first = static_cast<int>(start * rate);
        double phase = 0.0;
        // A pulse lasts 0.3 s and the next starts after 0.5 s, so they never overlap; the buffer's
        // end cuts off a late one.
        for (int f = first; f < std::min(frames, first + static_cast<int>(0.3 * rate)); ++f)
        {
            const double t = static_cast<double>(f - first) / rate;
            const double frequency = 50.0 + 120.0 * std::exp(-t * 30.0);
            // The pitch falls from 170 Hz towards 50 Hz, so the phase is summed step by step;
            // multiplying the current frequency by the time would bend the pitch wrongly.
            phase += 2.0 * std::numbers::pi * frequency / rate;
            const double v =
                std::exp(-t * 12.0) * (std::sin(phase) + 0.3 * std::exp(-t * 200.0) * noise.Next());
            out[2 * static_cast<size_t>(f)] += static_cast<float>(0.8 * v);
            out[2 * static_cast<size_t>(f) + 1] += static_cast<float>(0.8 * v);
        }
    }
}
} // namespace

std::vector<float> MakeDemoSignal()
{
    const int frames = static_cast<int>(kSeconds * kDemoSampleRate);
    std::vector<float> out(static_cast<size_t>(frames) * kDemoChannels, 0.0f);
    // One generator serves the pulses and then the strings, so changing the order of these calls
    // changes the sound.
    CNoise noise(20161216u);
    Pulses(out, frames, kDemoSampleRate, noise);
    // A minor chord struck twice, the second time an octave lower.
    const double chord[] = {220.0, 261.63, 329.63, 440.0};
    for (int i = 0; i < 4; ++i)
    {
        Pluck(out, frames, kDemoSampleRate, chord[i], 0.02 * i, 0.2 + 0.2 * i, noise);
        Pluck(out, frames, kDemoSampleRate, chord[i] / 2.0, 3.0 + 0.03 * i, 0.8 - 0.2 * i, noise);
    }
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // A silent buffer keeps a scale of 1, which avoids a division by zero.
    const float scale = peak > 0.0f ? static_cast<float>(kPeak) / peak : 1.0f;
    for (float& v : out)
        v *= scale;
    return out;
}

namespace
{
// A whole field as a finite number, read the same in every locale.
bool ParseNumber(const std::string& text, double& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters, as in "440x", and the finite test refuses "inf"
    // and "nan", which from_chars accepts.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ParseSeconds(const std::string& text, int64_t& frames)
{
    double seconds = 0.0;
    if (!ParseNumber(text, seconds) || seconds <= 0.0 || seconds > kLongestGenerated)
        return false;
    frames = std::llround(seconds * kDemoSampleRate);
    // A positive length can still round to no frames: 0.00001 s is 0.441 frames, which becomes 0
    // and is refused.
    return frames >= 1;
}
} // namespace

// `known` separates the two kinds of false: a "gen:" name with bad numbers sets it and fills
// `error`, while a name with neither prefix clears it and leaves `error` alone.
bool ParseGeneratedSignal(const std::string& name, SGeneratedSignal& signal, bool& known, std::string& error)
{
    const std::string sine = "gen:sine:";
    const std::string silence = "gen:silence:";
    known = true;
    if (name.rfind(sine, 0) == 0)
    {
        // For "gen:sine:440:2" the rest is "440:2", giving 440 Hz and 88200 frames.
        const std::string rest = name.substr(sine.size());
        const size_t colon = rest.find(':');
        double frequency = 0.0;
        if (colon == std::string::npos || !ParseNumber(rest.substr(0, colon), frequency) || frequency <= 0.0 ||
            frequency >= kDemoSampleRate / 2.0 || !ParseSeconds(rest.substr(colon + 1), signal.frames))
        {
            error = "\"" + name + "\" is not gen:sine:HZ:SEC (HZ above 0 and below 22050, SEC above 0 " +
                    "and at most 86400)";
            return false;
        }
        signal.frequency = frequency;
        return true;
    }
    if (name.rfind(silence, 0) == 0)
    {
        signal.frequency = 0.0;
        if (!ParseSeconds(name.substr(silence.size()), signal.frames))
        {
            error = "\"" + name + "\" is not gen:silence:SEC (SEC above 0 and at most 86400)";
            return false;
        }
        return true;
    }
    known = false;
    return false;
}

// Blocks join without a click when `first` grows by the frames already filled. A frequency of 0
// stands for silence.
void FillGeneratedSignal(const SGeneratedSignal& signal, int64_t first, float* interleaved, int frames)
{
    for (int f = 0; f < frames; ++f)
    {
        // From the frame number each time, so a long signal does not drift.
        const double phase =
            2.0 * std::numbers::pi * signal.frequency * static_cast<double>(first + f) / kDemoSampleRate;
        const float v = signal.frequency > 0.0 ? static_cast<float>(kPeak * std::sin(phase)) : 0.0f;
        for (int c = 0; c < kDemoChannels; ++c)
            interleaved[static_cast<size_t>(f) * kDemoChannels + static_cast<size_t>(c)] = v;
    }
}

} // namespace VandrelHost
