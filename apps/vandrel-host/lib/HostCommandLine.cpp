#include "HostCommandLine.h"

#include "AudioFiles.h"
#include "COfflineRenderer.h"
#include "CPluginProcessor.h"
#include "CTestProfile.h"
#include "CVandrelProcessor.h"
#include "HostOptions.h"
#include "ListCommand.h"
#include "StateCommand.h"
#include "ValidateCommand.h"
#include "ParamSetting.h"
#include "PresetLookup.h"
#include "PresetSave.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace VandrelHost
{

namespace
{
constexpr int kMaxBlock = 8192;
constexpr int kDefaultBlock = 512;

const char* const kUsage = "usage: vandrel-host [--plugin PATH] [--profile DIR] [-q] COMMAND ...\n"
                           "\n"
                           "  --plugin PATH  the plug-in module (else $VANDREL_PLUGIN, then the built one)\n"
                           "  --profile DIR  keeps the plug-in's per-user files in DIR\n"
                           "  -q             no progress bar\n"
                           "\n"
                           "  process INPUT OUTPUT [--preset NAME|FILE] [--set \"Name=value\"]... [--block N]\n"
                           "      Renders INPUT (an audio file or gen:demo) through the plug-in into OUTPUT\n"
                           "      (.wav, .flac, .aif or .aiff) at the input's rate, channels and format.\n"
                           "\n"
                           "  presets\n"
                           "      Lists the plug-in's factory and user presets.\n"
                           "  list [--type mono|stereo]\n"
                           "      Prints the plug-in module's types, chunks and controls.\n"
                           "\n"
                           "  state save OUT.vstate [--state F] [--preset P] [--set \"Name=value\"]...\n"
                           "  state load FILE.vstate\n"
                           "      Writes or restores the plug-in module's state.\n"
                           "\n"
                           "  validate [--quick] [--only LIST] [--list-checks] [--seed N] [--rates LIST]\n"
                           "           [--blocks LIST] [--timeout SEC] [--trap]\n"
                           "      Checks the plug-in module the way hosts use it; exit 1 when a check fails,\n"
                           "      3 when one hangs.\n"
                           "\n"
                           "  preset save OUT.preset [--set \"Name=value\"]...\n"
                           "      Writes a preset file of the plug-in with the given values, the rest at\n"
                           "      their defaults.\n"
                           "\n"
                           "  --help  this text; \"vandrel-host COMMAND --help\" for one command.\n";

const char* const kProcessUsage =
    "usage: vandrel-host process INPUT OUTPUT [--preset NAME|FILE] [--set \"Name=value\"]... [--block N]\n"
    "\n"
    "  INPUT            a mono or stereo audio file, gen:demo (6 s of stereo test music),\n"
    "                   gen:sine:HZ:SEC or gen:silence:SEC (stereo at 44.1 kHz)\n"
    "  OUTPUT           written beside its place and moved there when complete;\n"
    "                   .wav, .flac, .aif or .aiff\n"
    "  --preset NAME|FILE  a preset by name (see vandrel-host presets) or a .preset file;\n"
    "                   applied before the --set values\n"
    "  --set Name=value a parameter, by name in any case; the value is a number in its unit\n"
    "                   or one of its choices (\"Oversample=4x\"); repeatable\n"
    "  --block N        frames per block, 1 to 8192 (default 512)\n";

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
        if (m_drawn && done < total && now - m_last < std::chrono::milliseconds(100))
            return;
        m_last = now;
        m_drawn = true;
        constexpr int kWidth = 20;
        const double fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
        const int filled = static_cast<int>(fraction * kWidth);
        m_err << '\r' << '[' << std::string(static_cast<size_t>(filled), '#')
              << std::string(static_cast<size_t>(kWidth - filled), '.') << "] "
              << Format("%3.0f%%", 100.0 * fraction) << "  "
              << Format("%.1f", static_cast<double>(done) / m_sampleRate) << '/'
              << Format("%.1f s", static_cast<double>(total) / m_sampleRate) << std::flush;
    }

private:
    std::ostream& m_err;
    bool m_enabled;
    double m_sampleRate;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_last{};
};

bool ParseBlock(const std::string& text, int& block)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), block);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && block >= 1 &&
           block <= kMaxBlock;
}

int Fail(std::ostream& err, const std::string& message)
{
    err << "vandrel-host: " << message << '\n';
    return kExitBadInput;
}

int Process(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progressBar)
{
    std::vector<std::string> positional;
    std::vector<std::string> settings;
    int block = kDefaultBlock;
    std::string preset;
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help")
        {
            out << kProcessUsage;
            return kExitSuccess;
        }
        if (arg == "--set" || arg == "--block" || arg == "--preset")
        {
            if (i + 1 >= args.size())
                return Fail(err, arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--set")
                settings.push_back(value);
            else if (arg == "--preset")
                preset = value;
            else if (!ParseBlock(value, block))
                return Fail(err, "--block must be a whole number from 1 to 8192, got \"" + value + "\"");
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return Fail(err, "unknown option \"" + arg + "\" (see vandrel-host process --help)");
        positional.push_back(arg);
    }
    if (positional.size() != 2)
        return Fail(err, "process needs INPUT and OUTPUT (see vandrel-host process --help)");
    const std::string& input = positional[0];
    const std::string& output = positional[1];

    // Built with its default preset; then Initialize, the preset and the
    // values, each checked before the output is touched.
    CPluginProcessor effect;
    if (!effect.IsValid())
    {
        err << "vandrel-host: the effect could not be created\n";
        return kExitEffectFailed;
    }
    std::string error;
    std::vector<CParamSetting> values;
    for (const std::string& text : settings)
    {
        CParamSetting setting;
        if (!ParseParamSetting(effect, text, setting, error))
            return Fail(err, error);
        values.push_back(setting);
    }
    if (ContainerForPath(output) == 0)
        return Fail(err, "cannot write \"" + output + "\": use a .wav, .flac, .aif or .aiff name");
    std::unique_ptr<IAudioSource> source = OpenAudioSource(input, error);
    if (!source)
        return Fail(err, error);
    if (!effect.Initialize(source->GetSampleRate(), source->GetChannels(), block))
    {
        err << "vandrel-host: the effect cannot process " << source->GetChannels() << " channels\n";
        return kExitEffectFailed;
    }
    if (!preset.empty() && !ApplyPresetArgument(effect.GetPresets(), preset, error))
        return Fail(err, error);
    for (const CParamSetting& setting : values)
        effect.SetParam(setting.index, setting.value);
    if (!effect.Prepare(source->GetSampleRate(), source->GetChannels(), block))
    {
        err << "vandrel-host: the effect cannot process " << source->GetChannels() << " channels\n";
        return kExitEffectFailed;
    }
    CAudioFileWriter writer;
    if (!writer.Open(output, source->GetSampleRate(), source->GetChannels(), source->GetSubtype(), error))
        return Fail(err, error);

    CRenderSummary summary;
    bool rendered = false;
    {
        CProgressBar bar(err, progressBar, source->GetSampleRate());
        COfflineRenderer renderer(block);
        rendered = renderer.Render(
            *source, effect, writer, [&](int64_t done, int64_t total) { bar.Update(done, total); }, summary,
            error);
    }
    if (!rendered)
        return Fail(err, error);

    const char* layout = source->GetChannels() == 1 ? "mono" : "stereo";
    if (!preset.empty())
        out << "preset: " << preset << '\n';
    out << "input: " << input << ", " << Format("%.0f Hz", source->GetSampleRate()) << ", " << layout << ", "
        << Format("%.1f s", summary.audioSeconds) << '\n';
    out << "output: " << output << ", peak "
        << (summary.peak > 0.0 ? Format("%.1f dBFS", 20.0 * std::log10(summary.peak))
                               : std::string("silent"));
    if (summary.framesOverFullScale > 0)
        out << ", " << summary.framesOverFullScale << " frames over 0 dBFS";
    if (summary.nonFiniteSamples > 0)
        out << ", " << summary.nonFiniteSamples << " samples not finite";
    out << '\n';
    const double speed =
        summary.processingSeconds > 0.0 ? summary.audioSeconds / summary.processingSeconds : 0.0;
    out << "speed: " << Format("%.0f", speed) << "\u00d7 real time\n";
    return kExitSuccess;
}
} // namespace

int RunHost(const std::vector<std::string>& commandLine, std::ostream& out, std::ostream& err, bool progressBar)
{
    std::vector<std::string> args = commandLine;
    SHostOptions options;
    std::string error;
    if (!TakeHostOptions(args, options, &error))
        return Fail(err, error);
    progressBar = progressBar && !options.quiet;
    // The plug-in reads its per-user folders from the environment, so the
    // profile is set before anything loads or starts a thread.
    if (!options.profile.empty() && !UseProfileFolder(options.profile, &error))
        return Fail(err, error);
    if (args.empty())
    {
        err << kUsage;
        return kExitBadInput;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        out << kUsage;
        return kExitSuccess;
    }
    if (args[0] == "process")
        return Process(args, out, err, progressBar);
    if (args[0] == "presets")
        return RunPresetsCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    if (args[0] == "list")
        return RunListCommand(args, options, out, err);
    if (args[0] == "state")
        return RunStateCommand(args, options, out, err);
    if (args[0] == "validate")
        return RunValidateCommand(args, options, out, err);
    if (args[0] == "preset")
        return RunPresetCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    return Fail(err, "unknown command \"" + args[0] + "\" (see vandrel-host --help)");
}

} // namespace VandrelHost
