/*
 * Renders an audio file or generated signal through the plug-in into a new audio file. Arguments
 * are parsed once into a struct, and the backend then decides between the in-process effect and an
 * instance from the plug-in module. Both paths check the settings, input and set-up before they
 * open the output, so a mistake there leaves an existing file alone. Each runs its renderer with a
 * progress bar that lives only for the render, then prints the same summary. Failures return an
 * exit code that tells bad input from a failing effect.
 */
#include "ProcessCommand.h"

#include "AudioFiles.h"
#include "CKitRenderer.h"
#include "CMIDIText.h"
#include "COfflineRenderer.h"
#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "CPluginProcessor.h"
#include "CRenderProgress.h"
#include "HostCommandLine.h"
#include "HostOptions.h"
#include "InstanceSetUp.h"
#include "ParamSetting.h"
#include "PresetLookup.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace VandrelHost
{

namespace
{
// The usage text and the --block message spell out 8192, and the usage also the default, so they
// must change along with these constants.
constexpr int kMaxBlock = 8192;
constexpr int kDefaultBlock = 512;

const char* const kProcessUsage =
    "usage: vandrel-host process INPUT OUTPUT [--state FILE] [--preset NAME|FILE] [--set \"Name=value\"]...\n"
    "                            [--block N] [--sidechain FILE] [--midi FILE] [--automation-log FILE]\n"
    "\n"
    "  INPUT            a mono or stereo audio file, gen:demo (6 s of stereo test music),\n"
    "                   gen:sine:HZ:SEC or gen:silence:SEC (stereo at 44.1 kHz)\n"
    "  OUTPUT           written beside its place and moved there when complete;\n"
    "                   .wav, .flac, .aif or .aiff\n"
    "  --state FILE     a .vstate file (see vandrel-host state), applied first\n"
    "  --preset NAME|FILE  a preset by name (see vandrel-host presets) or a .preset file;\n"
    "                   applied after --state, before the --set values\n"
    "  --set Name=value a control, by name in any case or a unique start of it; the value\n"
    "                   as the plug-in writes it (\"12 dB\", \"4x\"), @position from 0 to 1 or\n"
    "                   #raw; repeatable, later ones win\n"
    "  --block N        frames per block, 1 to 8192 (default 512)\n"
    "  --sidechain FILE channel 1 of FILE feeds the side chain, silence once it ends;\n"
    "                   at the input's rate\n"
    "  --midi FILE      MIDI as text, one event a line: \"TIME HEXBYTES...\", the time in\n"
    "                   seconds or with \"smp\" in samples (\"0.5 B0 07 64\"); # comments\n"
    "  --automation-log FILE  the plug-in's touches, sets and releases as CSV\n";

// The parsed command line. An empty string means the option was not given. Options with a single
// value keep the last one, while settings keep all of them in order.
struct SProcessArgs
{
    std::string input;
    std::string output;
    std::vector<std::string> settings;
    int block = kDefaultBlock;
    std::string preset;
    std::string state;
    std::string sideChain;
    std::string midi;
    std::string automationLog;
};

// `format` must take exactly one double. Text beyond 63 characters is cut off.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// "[#########.........] 47%  2.8/6.0 s", redrawn in place at most ten times
// a second.
class CProgressBar
{
public:
    CProgressBar(std::ostream& err, bool enabled, double sampleRate)
        : m_err(err), m_enabled(enabled), m_sampleRate(sampleRate)
    {
    }
    // Ends the line that was redrawn in place, so the next message starts on its own line. The bar
    // must therefore be destroyed before errors or the summary are printed.
    ~CProgressBar()
    {
        if (m_drawn)
            m_err << '\n';
    }

    void Update(int64_t done, int64_t total)
    {
        // Short renders finish before a bar would help.
        if (!m_enabled || total <= 0 || static_cast<double>(total) < 0.5 * m_sampleRate)
            return;
        const auto now = std::chrono::steady_clock::now();
        // The last update, with `done` at `total`, skips the time limit so that the bar ends at
        // 100%. The first one skips it too, as `m_last` holds no real time yet.
        if (m_drawn && done < total && now - m_last < std::chrono::milliseconds(100))
            return;
        m_last = now;
        m_drawn = true;
        constexpr int kWidth = 20;
        // The clamp keeps `filled` at 20 or less; beyond that, the count of dots below would turn
        // negative and become a huge size. For 2.8 of 6.0 s the fraction is 0.467, which gives 9
        // marks, 11 dots and 47%.
        const double fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
        const int filled = static_cast<int>(fraction * kWidth);
        m_err << '\r' << '[' << std::string(static_cast<size_t>(filled), '#')
              << std::string(static_cast<size_t>(kWidth - filled), '.') << "] "
              << Format("%3.0f%%", 100.0 * fraction) << "  "
              << Format("%.1f", static_cast<double>(done) / m_sampleRate) << '/'
              << Format("%.1f s", static_cast<double>(total) / m_sampleRate) << std::flush;
    }

private:
    // Held by reference, so the stream must outlive the bar.
    std::ostream& m_err;
    bool m_enabled;
    double m_sampleRate;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_last{};
};

// Accepts only a whole number with nothing after it. `block` is overwritten even when the number
// is out of range, such as 9000, so it may be used only when the answer is true.
bool ParseBlock(const std::string& text, int& block)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), block);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && block >= 1 &&
           block <= kMaxBlock;
}

int Fail(std::ostream& err, const std::string& message, int code = kExitBadInput)
{
    err << "vandrel-host: " << message << '\n';
    return code;
}

// The input, output and speed lines every render ends with.
void PrintSummary(const std::string& input, const IAudioSource& source, const std::string& output,
                  const CRenderSummary& summary, std::ostream& out)
{
    const char* layout = source.GetChannels() == 1 ? "mono" : "stereo";
    out << "input: " << input << ", " << Format("%.0f Hz", source.GetSampleRate()) << ", " << layout << ", "
        << Format("%.1f s", summary.audioSeconds) << '\n';
    // A peak of 0.5 prints as -6.0 dBFS. Zero has no finite logarithm, so it prints as "silent".
    out << "output: " << output << ", peak "
        << (summary.peak > 0.0 ? Format("%.1f dBFS", 20.0 * std::log10(summary.peak)) : std::string("silent"));
    if (summary.framesOverFullScale > 0)
        out << ", " << summary.framesOverFullScale << " frames over 0 dBFS";
    if (summary.nonFiniteSamples > 0)
        out << ", " << summary.nonFiniteSamples << " samples not finite";
    out << '\n';
    // Seconds of audio per second of processing: 6 s rendered in 0.05 s gives 120. A processing
    // time of zero prints 0 rather than dividing by it.
    const double speed = summary.processingSeconds > 0.0 ? summary.audioSeconds / summary.processingSeconds : 0.0;
    out << "speed: " << Format("%.0f", speed) << "\u00d7 real time\n";
}

// Returns -1 when the arguments are fine, else the exit code.
int ParseArgs(const std::vector<std::string>& args, SProcessArgs& parsed, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Arguments are read from left to right, so an error before --help is reported instead of
        // the help.
        if (arg == "--help")
        {
            out << kProcessUsage;
            return kExitSuccess;
        }
        // Points at the field an option with a plain text value fills. It is null for --set and
        // --block, which are handled below, and for anything that is not such an option.
        std::string* value = arg == "--preset"           ? &parsed.preset
                             : arg == "--state"          ? &parsed.state
                             : arg == "--sidechain"      ? &parsed.sideChain
                             : arg == "--midi"           ? &parsed.midi
                             : arg == "--automation-log" ? &parsed.automationLog
                                                         : nullptr;
        if (value || arg == "--set" || arg == "--block")
        {
            if (i + 1 >= args.size())
                return Fail(err, arg + " needs a value");
            // The following argument is the value even if it starts with a dash, and the loop then
            // moves past it.
            const std::string& text = args[++i];
            if (value)
                *value = text;
            else if (arg == "--set")
                parsed.settings.push_back(text);
            else if (!ParseBlock(text, parsed.block))
                return Fail(err, "--block must be a whole number from 1 to 8192, got \"" + text + "\"");
            continue;
        }
        // A lone "-" passes as a positional argument.
        if (arg.size() > 1 && arg[0] == '-')
            return Fail(err, "unknown option \"" + arg + "\" (see vandrel-host process --help)");
        positional.push_back(arg);
    }
    if (positional.size() != 2)
        return Fail(err, "process needs INPUT and OUTPUT (see vandrel-host process --help)");
    parsed.input = positional[0];
    parsed.output = positional[1];
    return -1;
}

// The in-process plug-in, kept for comparisons and the factory presets:
// built with its default preset; then Initialize, the preset and the
// values, each checked before the output is touched.
int ProcessInProcess(const SProcessArgs& args, bool progressBar, std::ostream& out, std::ostream& err)
{
    // These options have no counterpart on this path, so they are refused instead of being
    // silently ignored.
    if (!args.state.empty() || !args.sideChain.empty() || !args.midi.empty() || !args.automationLog.empty())
        return Fail(err, "--state, --sidechain, --midi and --automation-log need the plug-in module");
    CPluginProcessor effect;
    if (!effect.IsValid())
        return Fail(err, "the effect could not be created", kExitEffectFailed);
    std::string error;
    std::vector<CParamSetting> values;
    // Settings are parsed before the input is opened, but applied only after the preset.
    // ParseParamSetting wants the full name and a bare number or a list item's text.
    for (const std::string& text : args.settings)
    {
        CParamSetting setting;
        if (!ParseParamSetting(effect, text, setting, error))
            return Fail(err, error);
        values.push_back(setting);
    }
    // Zero stands for a file name whose ending matches no supported container. Asking now avoids
    // opening the input for an output that cannot be written.
    if (ContainerForPath(args.output) == 0)
        return Fail(err, "cannot write \"" + args.output + "\": use a .wav, .flac, .aif or .aiff name");
    std::unique_ptr<IAudioSource> source = OpenAudioSource(args.input, error);
    if (!source)
        return Fail(err, error);
    // Built ahead because both Initialize and Prepare can refuse the same format.
    const std::string refused = "the effect cannot process " + std::to_string(source->GetChannels()) + " channels";
    if (!effect.Initialize(source->GetSampleRate(), source->GetChannels(), args.block))
        return Fail(err, refused, kExitEffectFailed);
    // The preset goes in before the --set values, so that those override it and are not
    // overwritten by it.
    if (!args.preset.empty() && !ApplyPresetArgument(effect.GetPresets(), args.preset, error))
        return Fail(err, error);
    for (const CParamSetting& setting : values)
        effect.SetParam(setting.index, setting.value);
    // Comes after the preset and the values, so that the effect is prepared with its final
    // parameters.
    if (!effect.Prepare(source->GetSampleRate(), source->GetChannels(), args.block))
        return Fail(err, refused, kExitEffectFailed);
    CAudioFileWriter writer;
    if (!writer.Open(args.output, source->GetSampleRate(), source->GetChannels(), source->GetSubtype(), error))
        return Fail(err, error);

    CRenderSummary summary;
    bool rendered = false;
    {
        // The inner block ends the bar before any message below is printed. The callback holds a
        // reference to the bar, which is valid because Render returns first.
        CProgressBar bar(err, progressBar, source->GetSampleRate());
        COfflineRenderer renderer(args.block);
        rendered = renderer.Render(
            *source, effect, writer, [&](int64_t done, int64_t total) { bar.Update(done, total); }, summary,
            error);
    }
    if (!rendered)
        return Fail(err, error);
    if (!args.preset.empty())
        out << "preset: " << args.preset << '\n';
    PrintSummary(args.input, *source, args.output, summary, out);
    return kExitSuccess;
}

int ProcessThroughModule(const SProcessArgs& args, const SHostOptions& options, const SRunOptions& run,
                         std::ostream& out, std::ostream& err)
{
    // Set by OpenPlugin when it fails; returned unchanged in that case.
    int code = kExitSuccess;
    std::unique_ptr<CPluginModule> module = OpenPlugin(options, err, code);
    if (!module)
        return code;
    if (ContainerForPath(args.output) == 0)
        return Fail(err, "cannot write \"" + args.output + "\": use a .wav, .flac, .aif or .aiff name");
    std::string error;
    std::unique_ptr<IAudioSource> source = OpenAudioSource(args.input, error);
    if (!source)
        return Fail(err, error);
    const int channels = source->GetChannels();
    const char* layout = channels == 1 ? "mono" : "stereo";
    // Asks for a type with as many outputs as inputs, so a mono file needs a mono-to-mono type and
    // a stereo file a stereo one.
    const int type = module->FindType(channels, channels);
    if (type < 0)
        return Fail(err, std::string("the plug-in has no ") + layout + " type for \"" + args.input + "\"");

    std::unique_ptr<IAudioSource> sideChain;
    if (!args.sideChain.empty())
    {
        sideChain = OpenAudioSource(args.sideChain, error);
        if (!sideChain)
            return Fail(err, "side chain: " + error);
        // The rates must be equal, as nothing here converts one to the other: a 48000 Hz side
        // chain with a 44100 Hz input is refused.
        if (sideChain->GetSampleRate() != source->GetSampleRate())
            return Fail(err, "the side chain \"" + args.sideChain + "\" is at " +
                                 Format("%.0f Hz", sideChain->GetSampleRate()) + ", the input at " +
                                 Format("%.0f Hz", source->GetSampleRate()));
    }
    CMIDIText midi;
    if (!args.midi.empty() && !midi.Load(args.midi, error))
        return Fail(err, error);

    // Fields not set here keep their defaults; the host's input and output counts stay at -1 and
    // so follow from the type's stems.
    SInstanceConfig config;
    config.sampleRate = source->GetSampleRate();
    config.maxBlock = args.block;
    config.sideChain = sideChain ? 1 : 0;
    // Declared after `module`, so the instance is destroyed before the module object is.
    std::unique_ptr<CPluginInstance> instance = module->Create(type, config);
    if (!instance)
        return Fail(err, "the plug-in refused to create an instance", kExitEffectFailed);
    // State, preset and settings go in together, and the exit code tells which kind of failure it
    // was. This happens before the writer opens, so a refused set-up leaves the output untouched.
    code = ApplySetUp(*instance, {args.state, args.preset, args.settings}, error);
    if (code != kExitSuccess)
        return Fail(err, error, code);

    CAudioFileWriter writer;
    if (!writer.Open(args.output, source->GetSampleRate(), channels, source->GetSubtype(), error))
        return Fail(err, error);
    CRenderProgress progress;
    // The job holds bare pointers to the side chain, the MIDI events and the progress object. They
    // are locals of this function and must outlive the Render call.
    SKitRenderJob job;
    job.blockSize = args.block;
    job.singleThread = run.singleThread;
    job.sideChain = sideChain.get();
    job.midi = args.midi.empty() ? nullptr : &midi;
    job.progress = &progress;
    CRenderSummary summary;
    CKitRenderer renderer(*instance);
    CKitRenderer::EResult result = CKitRenderer::EResult::kOk;
    {
        CProgressBar bar(err, run.progressBar, source->GetSampleRate());
        // Captures the bar by reference, while the job itself lives on after this block; the
        // callback must not be called once the block has ended.
        job.onProgress = [&](int64_t done, int64_t total) { bar.Update(done, total); };
        result = renderer.Render(*source, writer, job, summary, error);
    }
    // A failure of the plug-in itself gets the effect's exit code; every other failed result
    // counts as bad input.
    if (result != CKitRenderer::EResult::kOk)
        return Fail(err, error, result == CKitRenderer::EResult::kPluginFailed ? kExitEffectFailed : kExitBadInput);
    // Saved before Commit, so a log that cannot be written ends the command without committing the
    // output. Names and value texts are asked of the instance, which must still be alive here.
    if (!args.automationLog.empty() &&
        !renderer.Events().Save(
            args.automationLog, [&](int32_t n) { return instance->FullName(n); },
            [&](int32_t n, int32_t L) { return instance->ValueText(n, L); }, error))
        return Fail(err, error);
    // The command reports success only after this step; on the earlier error returns the writer
    // goes out of scope uncommitted.
    if (!writer.Commit(error))
        return Fail(err, error);

    const std::string names = module->ProductNames();
    // The names are separated by line breaks and only the first is shown. With a single name, find
    // gives npos and substr takes the whole text.
    out << "plug-in: " << names.substr(0, names.find('\n')) << " (" << module->Path() << ")\n";
    out << "type: " << layout << ' ' << FourCCText(module->Types()[size_t(type)].typeId) << '\n';
    if (!args.preset.empty())
        out << "preset: " << args.preset << '\n';
    PrintSummary(args.input, *source, args.output, summary, out);
    return kExitSuccess;
}

} // namespace

int RunProcessCommand(const std::vector<std::string>& args, const SHostOptions& options, const SRunOptions& run,
                      std::ostream& out, std::ostream& err)
{
    SProcessArgs parsed;
    const int code = ParseArgs(args, parsed, out, err);
    // -1 means carry on; a code from 0 up ends the command, including the success code after
    // --help.
    if (code >= 0)
        return code;
    // Only an explicit in-process choice takes this path; any other backend value goes through the
    // module.
    if (run.backend == EProcessBackend::kInProcess)
        return ProcessInProcess(parsed, run.progressBar, out, err);
    return ProcessThroughModule(parsed, options, run, out, err);
}

} // namespace VandrelHost
