// Rendering: block sizes and rates, reproducible output, rate changes,
// bypass and input that is not finite.
#include "Checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace VandrelHost::Checks
{

namespace
{

// Renders `frames` of the signal in blocks from `sizes` (cycled) on the
// audio thread, checking every block; the CRC of the main outputs, each
// channel's taken on its own so that it does not depend on the block sizes.
uint32_t RenderChecked(CCheckContext& context, CPluginInstance& instance, CBlockBuffers& buffers,
                       const CTestSignal& signal, const std::vector<int>& sizes, double rate, bool first,
                       double* peak = nullptr)
{
    // The smaller of the two counts, so that no channel is read which the instance lacks. A
    // negative count becomes 0 channels below instead of a huge size_t.
    const int outputs = std::min(context.MainOutputs(), buffers.Outputs());
    std::vector<uint32_t> channelCrcs(size_t(std::max(outputs, 0)), 0);
    RunOnAudioThread(
        [&]
        {
            int64_t at = 0;
            // The caller passes at least one size, each positive and no larger than the buffers
            // were made for. The last block is not shortened: 24000 frames in blocks of 512 take
            // 47 blocks and end at 24064.
            for (size_t b = 0; at < signal.Frames() && !context.Failed(); ++b)
            {
                const int n = sizes[b % sizes.size()];
                buffers.Prepare(signal, at, n);
                // Leaves just the lambda. Callers therefore ask context.Failed() before they use
                // the returned CRC, which after a failure covers only the blocks rendered so far.
                if (!RenderBlock(context, instance, buffers, n, first && b == 0, rate))
                    return;
                if (const std::string fault = buffers.Fault(n, outputs, peak); !fault.empty())
                    return context.FailAt(rate, n,
                                          fault + " (" + RateText(rate) + ", block " + std::to_string(n) +
                                              ", frame " + std::to_string(at) + ")");
                // Each channel's CRC continues from its value after the previous block, so where
                // one block ends and the next begins leaves no trace in it.
                for (int c = 0; c < outputs; ++c)
                    channelCrcs[size_t(c)] = SampleCrc(channelCrcs[size_t(c)], buffers.Output(c), n);
                at += n;
            }
        });
    uint32_t crc = 0;
    // Multiplying before adding makes the channel order count: A then B gives A * 31 + B, so
    // swapped outputs differ. Unsigned arithmetic wraps harmlessly, and no outputs at all give 0.
    for (uint32_t channelCrc : channelCrcs)
        crc = crc * 31u + channelCrc;
    return crc;
}

double Seconds(const CCheckContext& context, double quick, double full)
{
    return context.quick ? quick : full;
}

} // namespace

void CheckProcess(CCheckContext& context)
{
    const int maxBlock = context.MaxBlock();
    for (double rate : context.rates)
    {
        // One instance serves all block sizes of a rate, opened for the largest, so its state runs
        // on from one size to the next.
        std::unique_ptr<CPluginInstance> instance = context.Create(rate, maxBlock);
        if (!instance)
            return;
        CBlockBuffers buffers(*instance, maxBlock);
        double peak = 0.0;
        bool first = true;
        for (int block : context.blocks)
        {
            // At least two blocks, so that large sizes are rendered more than once: at 48000 Hz
            // the quick run wants 4800 frames, but a block of 4096 raises that to 8192.
            const int64_t frames = std::max<int64_t>(2 * block, int64_t(rate * Seconds(context, 0.1, 0.5)));
            const CTestSignal signal(rate, frames, uint32_t(block));
            RenderChecked(context, *instance, buffers, signal, {block}, rate, first, &peak);
            first = false;
            if (context.Failed())
                return;
        }
        // The 64 random lengths are cycled until the signal ends, so successive calls change size
        // without the instance being reopened.
        std::vector<int> sizes;
        for (int i = 0; i < 64; ++i)
            sizes.push_back(context.RandomInt(1, maxBlock));
        const CTestSignal signal(rate, int64_t(rate * Seconds(context, 0.5, 2.0)), 99);
        RenderChecked(context, *instance, buffers, signal, sizes, rate, false, &peak);
        if (context.Failed())
            return;
        // +24 dBFS is a factor of 10^(24/20), about 15.8. The peak is gathered over all block
        // sizes at this rate, and a high one is worth a warning, not a failure.
        if (peak > std::pow(10.0, 24.0 / 20.0))
        {
            char text[96];
            std::snprintf(text, sizeof text, "a peak of %+.1f dBFS at %s", 20.0 * std::log10(peak),
                          RateText(rate).c_str());
            context.Warn(text);
        }
    }
}

void CheckDeterminism(CCheckContext& context)
{
    const double rate = context.rates.front();
    const int block = std::min(context.MaxBlock(), 512);
    const CTestSignal signal(rate, int64_t(rate * Seconds(context, 0.5, 2.0)), 5);
    uint32_t crcs[2] = {};
    std::vector<std::pair<int, int32_t>> settings;
    // The first instance is destroyed at the end of its pass, before the second is created.
    // Signal, rate and block size are the same for both, so their CRCs can be compared directly.
    for (int run = 0; run < 2; ++run)
    {
        std::unique_ptr<CPluginInstance> instance = context.Create(rate, block);
        if (!instance)
            return;
        // Drawn once and kept for the second run; another draw could give other values, and the
        // outputs would then differ for no fault of the plug-in.
        if (run == 0)
            settings = RandomSettings(context, *instance);
        Apply(*instance, settings);
        CBlockBuffers buffers(*instance, block);
        crcs[run] = RenderChecked(context, *instance, buffers, signal, {block}, rate, false);
        if (context.Failed())
            return;
    }
    if (crcs[0] != crcs[1])
    {
        char text[96];
        std::snprintf(text, sizeof text, "two fresh instances render %08X and %08X", crcs[0], crcs[1]);
        context.FailAt(rate, block, text);
    }
}

namespace
{

// What settings made before playback must render alike at every block size:
// within -120 dBFS of the first.
constexpr double kSameOutput = 1e-6;

// Renders the whole signal in blocks of `block` and one shorter block for
// what remains, so that every block size renders the same frames, and keeps
// the main outputs; empty after a FAIL.
std::vector<std::vector<float>> RenderKept(CCheckContext& context, CPluginInstance& instance,
                                           CBlockBuffers& buffers, const CTestSignal& signal, int block,
                                           double rate)
{
    const int outputs = std::min(context.MainOutputs(), buffers.Outputs());
    std::vector<std::vector<float>> kept(size_t(std::max(outputs, 0)));
    for (std::vector<float>& channel : kept)
        channel.reserve(size_t(signal.Frames()));
    RunOnAudioThread(
        [&]
        {
            for (int64_t at = 0; at < signal.Frames() && !context.Failed();)
            {
                // The last block takes just what remains: 48000 frames in blocks of 512 are 93
                // full blocks and one of 384. Were it not cut, the kept outputs would differ in
                // length between block sizes.
                const int n = int(std::min<int64_t>(block, signal.Frames() - at));
                buffers.Prepare(signal, at, n);
                if (!RenderBlock(context, instance, buffers, n, at == 0, rate))
                    return;
                if (const std::string fault = buffers.Fault(n, outputs); !fault.empty())
                    return context.FailAt(rate, block,
                                          fault + " (" + RateText(rate) + ", block " + std::to_string(n) +
                                              ", frame " + std::to_string(at) + ")");
                for (int c = 0; c < outputs; ++c)
                    kept[size_t(c)].insert(kept[size_t(c)].end(), buffers.Output(c), buffers.Output(c) + n);
                at += n;
            }
        });
    // A partial recording must not be compared, so nothing is handed back.
    if (context.Failed())
        kept.clear();
    return kept;
}

} // namespace

void CheckSettingsFromFirstSample(CCheckContext& context)
{
    // Settings made before playback hold from sample 0: no glide from the
    // defaults whose length depends on the host's block size. Without silent
    // stretches, where how a tail ends may depend on the block size. Block
    // sizes change only the order of rounding, so the outputs agree within
    // -120 dBFS rather than bit for bit.
    const double rate = context.rates.front();
    const CTestSignal signal(rate, int64_t(rate * Seconds(context, 1.0, 3.0)), 7, true);
    std::vector<std::pair<int, int32_t>> settings;
    std::vector<std::vector<float>> first;
    int firstBlock = 0;
    int compared = 0;
    double largest = 0.0;
    for (int block : context.blocks)
    {
        // Sizes beyond the host's limit are passed over, so the reference is the first usable
        // size, not necessarily the first in the list.
        if (block > context.MaxBlock())
            continue;
        // A fresh instance per size, opened for exactly that size, so that no state from an
        // earlier rendering hides how the settings take hold at the start.
        std::unique_ptr<CPluginInstance> instance = context.Create(rate, block);
        if (!instance)
            return;
        if (settings.empty())
            settings = RandomSettings(context, *instance);
        Apply(*instance, settings);
        CBlockBuffers buffers(*instance, block);
        std::vector<std::vector<float>> output = RenderKept(context, *instance, buffers, signal, block, rate);
        if (context.Failed())
            return;
        // firstBlock at 0 means that there is no reference yet. The first output becomes the
        // reference, and later ones are compared with it rather than with each other.
        if (firstBlock == 0)
        {
            first = std::move(output);
            firstBlock = block;
            continue;
        }
        ++compared;
        for (size_t c = 0; c < first.size() && c < output.size(); ++c)
            for (size_t i = 0; i < first[c].size() && i < output[c].size(); ++i)
            {
                // Widened to double before subtracting, so the difference is not rounded to float.
                // The logarithm in the message cannot meet 0, since it is taken only above 1e-6.
                const double difference = std::fabs(double(output[c][i]) - double(first[c][i]));
                largest = std::max(largest, difference);
                if (difference > kSameOutput)
                {
                    char text[160];
                    std::snprintf(
                        text, sizeof text,
                        "settings made before playback render output %zu at frame %zu %.1f dBFS apart "
                        "at blocks %d and %d",
                        c + 1, i, 20.0 * std::log10(difference), firstBlock, block);
                    return context.FailAt(rate, block, text);
                }
            }
    }
    // The test for more than 0 keeps log10 away from 0. If just one size was usable, nothing was
    // compared and no note is written, so the report claims no agreement that was not tested.
    if (largest > 0.0)
    {
        char text[96];
        std::snprintf(text, sizeof text, "block sizes differ by at most %.1f dBFS",
                      20.0 * std::log10(largest));
        context.Note(text);
    }
    else if (compared > 0)
        context.Note("every block size renders bit for bit alike");
}

namespace
{

// The delay of a steady sine of `cycles` per 4096 frames through the
// instance, from its phase, taken nearest `near` (the phase fixes it up to
// whole periods); nothing when the plug-in fails.
std::optional<double> MeasureDelay(CCheckContext& context, CPluginInstance& instance, double rate, int cycles,
                                   double near)
{
    constexpr int kBlock = 256;
    constexpr int kMeasured = 4096;
    // Radians per frame. With a whole number of cycles in 4096 frames, the products of sine and
    // cosine sum to nothing over the measured stretch, which leaves the phase clean.
    const double w = 2.0 * M_PI * cycles / kMeasured;
    CBlockBuffers buffers(instance, kBlock);
    double re = 0.0;
    double im = 0.0;
    bool failed = false;
    RunOnAudioThread(
        [&]
        {
            // The first 4096 frames let the plug-in settle; the sums below take in only the second
            // 4096, so start-up and the onset of the sine stay out of the result.
            for (int64_t at = 0; at < 2 * kMeasured && !failed; at += kBlock)
            {
                // Silences all inputs first, so those beyond the first two, which get the sine,
                // carry nothing into the measurement.
                buffers.PrepareSilence(kBlock);
                for (int c = 0; c < std::min(buffers.Inputs(), 2); ++c)
                    for (int i = 0; i < kBlock; ++i)
                        buffers.Input(c)[i] = float(0.25 * std::sin(w * double(at + i)));
                if (!RenderBlock(context, instance, buffers, kBlock, at == 0, rate))
                {
                    failed = true;
                    return;
                }
                // Correlates the first output with the input's sine and cosine. An output of sin(w
                // * (n - d)) gives re in proportion to cos(w * d) and im to -sin(w * d), so the
                // level cancels in atan2 and d remains.
                for (int i = 0; i < kBlock && at >= kMeasured; ++i)
                {
                    re += buffers.Output(0)[i] * std::sin(w * double(at + i));
                    im += buffers.Output(0)[i] * std::cos(w * double(at + i));
                }
            }
        });
    if (failed)
        return std::nullopt;
    const double period = 2.0 * M_PI / w;
    // atan2 fixes the delay only to within half a period either way, so whole periods are added to
    // come nearest to `near`. With 93 cycles a period is 44.04 frames: a raw 10 with `near` at 100
    // gains two periods and becomes 98.1. `near` must therefore lie within half a period of the
    // truth.
    double delay = -std::atan2(im, re) / w;
    return delay + period * std::round((near - delay) / period);
}

} // namespace

void CheckLatency(CCheckContext& context)
{
    // The reported latency is what the audio is delayed by, from the first
    // sample and after each "Oversample" setting, and a switch while
    // playing tells the host.
    const double rate = context.rates.front();
    std::unique_ptr<CPluginInstance> probe = context.Create(rate, 512);
    if (!probe)
        return;
    // Controls are numbered from 1 here, so 0 or less means that there is none. The check then
    // makes one pass with the defaults. The probe is released before the instances under test are
    // created.
    const int oversample = probe->FindControl("Oversample");
    const int steps = oversample > 0 ? std::max(probe->Control(oversample).steps, 1) : 1;
    const std::string name = oversample > 0 ? probe->FullName(oversample) : std::string();
    probe.reset();
    std::vector<int> latencies;
    for (int step = 0; step < steps; ++step)
    {
        std::unique_ptr<CPluginInstance> instance = context.Create(rate, 512);
        if (!instance)
            return;
        // Spreads the steps evenly from 0 to 1: three steps give 0, 0.5 and 1. A single step is
        // handled apart, because it would divide by 0.
        const std::string position = "@" + std::to_string(steps > 1 ? double(step) / (steps - 1) : 0.0);
        std::string error;
        if (oversample > 0 && !instance->Set(name, position, &error))
            return context.Fail("the plug-in refused " + name + " at " + position + ": " + error);
        const std::string setting = oversample > 0 ? name + " " + instance->ValueText(oversample, instance->Value(oversample))
                                                   : "the defaults";
        SetLastKitCall("latency");
        // Read after the setting is made, since the setting may change it. The figures are kept in
        // step order, so the last belongs to position 1, which the switch further down selects.
        const int latency = instance->Latency();
        latencies.push_back(latency);
        // Near 1 kHz, where a plug-in's delay is its latency; near 100 Hz
        // first, whose longer period tells which of the 1 kHz candidates.
        const std::optional<double> rough = MeasureDelay(context, *instance, rate, 10, latency);
        if (!rough)
            return;
        // At 48000 Hz the 10 cycles are about 117 Hz with a period of 409.6 frames, the 93 cycles
        // about 1090 Hz with 44.04. The rough delay has to be right to within 22 frames for the
        // second measurement to settle on the correct period.
        const std::optional<double> delay = MeasureDelay(context, *instance, rate, 93, *rough);
        if (!delay)
            return;
        // The reported latency is a whole number, so a true delay may lie up to half a sample from
        // it: 32.3 passes for 32, 32.6 does not.
        if (std::fabs(*delay - latency) > 0.5)
        {
            char text[160];
            // No "-0.00" for a delay of nothing.
            std::snprintf(text, sizeof text, "at %s the plug-in reports %d samples of latency and delays by %.2f",
                          setting.c_str(), latency, std::fabs(*delay) < 0.005 ? 0.0 : *delay);
            return context.FailAt(rate, 256, text);
        }
        context.Note(setting + ": " + std::to_string(latency) + " samples");
    }
    // When the first and last steps have the same latency, the switch tested below gives no change
    // to report.
    if (oversample <= 0 || latencies.front() == latencies.back())
        return;

    // Switched while playing: a latency event with the new figure.
    std::unique_ptr<CPluginInstance> instance = context.Create(rate, 512);
    if (!instance)
        return;
    CBlockBuffers buffers(*instance, 512);
    const CTestSignal signal(rate, 512, 9, true);
    // Renders the same 512 frames on each call. The result travels through a captured local,
    // because RunOnAudioThread's lambda returns nothing itself.
    const auto renderOne = [&]
    {
        bool rendered = false;
        RunOnAudioThread(
            [&]
            {
                buffers.Prepare(signal, 0, 512);
                rendered = RenderBlock(context, *instance, buffers, 512, false, rate);
            });
        return rendered;
    };
    // Playback has to be under way before the switch. The events gathered up to here are then
    // thrown away, so that a latency event from start-up cannot pass for the answer to it.
    if (!renderOne())
        return;
    (void)instance->TakeEvents();
    std::string error;
    if (!instance->Set(name, "@1", &error))
        return context.Fail("the plug-in refused " + name + " at @1: " + error);
    // The plug-in gets one more block after the setting to take it up and announce the change.
    if (!renderOne())
        return;
    // Stays at -1 when no latency event comes, which the message words as "nothing". Of several
    // events the last one counts.
    int reported = -1;
    for (const RTKControlEvent& event : instance->TakeEvents())
        if (event.kind == RTK_EV_LATENCY)
            reported = event.value;
    if (reported != latencies.back())
        return context.Fail("switching " + name + " while playing told the host " +
                            (reported < 0 ? std::string("nothing") : std::to_string(reported) + " samples") +
                            " instead of a latency of " + std::to_string(latencies.back()));
    // The event and the latency query are separate ways of telling the host, so a correct event
    // does not excuse a stale answer here.
    if (instance->Latency() != latencies.back())
        context.Fail("after switching " + name + " while playing the plug-in reports " +
                     std::to_string(instance->Latency()) + " samples instead of " +
                     std::to_string(latencies.back()));
}

void CheckSampleRateChange(CCheckContext& context)
{
    const int block = std::min(context.MaxBlock(), 512);
    std::unique_ptr<CPluginInstance> instance = context.Create(44100, block);
    if (!instance)
        return;
    CBlockBuffers buffers(*instance, block);
    bool first = true;
    for (double rate : {44100.0, 96000.0, 48000.0})
    {
        // Rendering is paused between the audio thread's runs, as hosts do.
        SetLastKitCall("setSampleRate");
        // The instance was created at 44100, so the first pass has nothing to change; the later
        // ones move the same instance up to 96000 and down to 48000.
        if (!first && !instance->SetSampleRate(rate))
            return context.FailAt(rate, block, "the plug-in refused the rate " + RateText(rate));
        const CTestSignal signal(rate, int64_t(rate * 0.2), 3);
        // Alternates full blocks with blocks of 17 frames, so block starts fall at uneven
        // positions after each change of rate.
        RenderChecked(context, *instance, buffers, signal, {block, 17}, rate, first);
        first = false;
        if (context.Failed())
            return;
    }
}

void CheckBypass(CCheckContext& context)
{
    const double rate = context.rates.front();
    const int block = std::min(context.MaxBlock(), 512);
    std::unique_ptr<CPluginInstance> instance = context.Create(rate, block);
    if (!instance)
        return;
    const int bypass = BypassControl(*instance);
    if (bypass == 0)
        return context.Skip("the plug-in has no master bypass control");
    // The random settings go in before bypass is switched on. The other way round, a random value
    // for the bypass control itself could switch it off again.
    Apply(*instance, RandomSettings(context, *instance));
    SetLastKitCall("setControlValue");
    if (!instance->Set(bypass, INT32_MAX))
        return context.Fail("the plug-in refused bypass on");
    // Asked for after all settings are made, because the comparison below shifts the input by
    // exactly this many frames.
    const int latency = instance->Latency();
    // At most two outputs, each compared with the input channel of the same number.
    const int outputs = std::min(context.MainOutputs(), 2);
    CBlockBuffers buffers(*instance, block);
    const CTestSignal signal(rate, int64_t(rate * 0.5), 11);
    // 50 ms for the switch to bypass to finish, 2400 frames at 48000 Hz. Faulty samples still fail
    // during that time; only the comparison with the input waits.
    const int64_t settle = int64_t(rate * 0.05);
    RunOnAudioThread(
        [&]
        {
            for (int64_t at = 0; at < signal.Frames() && !context.Failed(); at += block)
            {
                buffers.Prepare(signal, at, block);
                if (!RenderBlock(context, *instance, buffers, block, false, rate))
                    return;
                if (const std::string fault = buffers.Fault(block, outputs); !fault.empty())
                    return context.FailAt(rate, block, fault + " with bypass on");
                for (int c = 0; c < outputs; ++c)
                    for (int i = 0; i < block; ++i)
                    {
                        const int64_t frame = at + i;
                        // Adding the latency also keeps the index below from going negative: with
                        // a latency of 64 the first frame compared at 48000 Hz is 2464, against
                        // input frame 2400.
                        if (frame < settle + latency)
                            continue;
                        // The last block can run past the signal's end, where the input counts as
                        // silence.
                        const float expected =
                            frame - latency < signal.Frames() ? signal.Channel(c)[frame - latency] : 0.0f;
                        // About -140 dBFS, which leaves room for rounding but not for audible
                        // processing.
                        if (std::fabs(buffers.Output(c)[i] - expected) > 1e-7)
                        {
                            char text[160];
                            std::snprintf(text, sizeof text,
                                          "bypassed output %d at frame %lld is %.9g, not the input %d frames "
                                          "earlier (%.9g)",
                                          c + 1, static_cast<long long>(frame), double(buffers.Output(c)[i]),
                                          latency, double(expected));
                            return context.FailAt(rate, block, text);
                        }
                    }
            }
        });
    if (context.Failed())
        return;
    SetLastKitCall("setControlValue");
    if (!instance->Set(bypass, INT32_MIN))
        return context.Fail("the plug-in refused bypass off");
    // Bypass must also let go again: the same instance renders on with its random settings back in
    // force, and the blocks are checked for faults, not against the input.
    RenderChecked(context, *instance, buffers, CTestSignal(rate, int64_t(rate * 0.2), 12), {block}, rate,
                  false);
}

void CheckNonFiniteInput(CCheckContext& context)
{
    const double rate = context.rates.front();
    const int block = std::min(context.MaxBlock(), 512);
    std::unique_ptr<CPluginInstance> instance = context.Create(rate, block);
    if (!instance)
        return;
    Apply(*instance, RandomSettings(context, *instance));
    CBlockBuffers buffers(*instance, block);
    // A NaN and infinities of both signs in the second block, then plain
    // signal: every output sample stays finite, then and afterwards.
    CTestSignal signal(rate, int64_t(rate * Seconds(context, 0.3, 1.0)), 11);
    // With a block of 512 the bad samples sit at frames 515, 517 and 1023, the last one on the
    // block's final frame. The block before them is plain, so the instance is already running when
    // they arrive.
    signal.Set(0, block + 3, std::numeric_limits<float>::quiet_NaN());
    signal.Set(1, block + 5, std::numeric_limits<float>::infinity());
    signal.Set(0, 2 * block - 1, -std::numeric_limits<float>::infinity());
    // Not a single bad output sample is tolerated, since RenderChecked asks Fault after each
    // block, including the one that receives the bad input.
    RenderChecked(context, *instance, buffers, signal, {block}, rate, true);
}

} // namespace VandrelHost::Checks
