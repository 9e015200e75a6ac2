/*
 * Turns the `editor` command line into a PNG of the plug-in's editor. Arguments are checked first,
 * then the output file is opened, and only then is the module loaded, a stereo instance created
 * and set up, and the snapshot taken with the fixed signal running through it. A failing step ends
 * the command with one line on the error stream and an exit code. The picture is committed as the
 * last step that can fail, so the summary is printed only for a picture that was written.
 */
#include "EditorCommand.h"

#include "ArgumentText.h"
#include "AudioFiles.h"
#include "CEditorSnapshot.h"
#include "CPendingFile.h"
#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "HostCommandLine.h"
#include "HostOptions.h"
#include "InstanceSetUp.h"

#include <charconv>
#include <ostream>

namespace VandrelHost
{

namespace
{

constexpr int kMinSide = 16;
constexpr int kMaxSide = 4096;
// Used both as the instance's maximum block and as the snapshot job's block size; the two must
// agree, or the job could ask for more frames than the instance was created for.
constexpr int kEditorBlock = 512;
// The signal is fixed, so every picture of a setting shows the same music.
constexpr const char* kEditorSignal = "gen:demo";

const char* const kEditorUsage =
    "usage: vandrel-host editor --png OUT.png [--preset NAME|FILE] [--set \"Name=value\"]... [--size WxH]\n"
    "\n"
    "  Renders 1.5 s of gen:demo through the plug-in module, opens its editor, lets the meters\n"
    "  settle for 500 ms and writes the editor's window as a PNG.\n"
    "\n"
    "  --png OUT.png       written beside its place and moved there when complete\n"
    "  --preset NAME|FILE  a preset by name (see vandrel-host presets) or a .preset file;\n"
    "                      applied before the --set values\n"
    "  --set Name=value    a control, as for vandrel-host process; repeatable, later ones win\n"
    "  --size WxH          scales the picture to W x H pixels, each 16 to 4096 (default: the\n"
    "                      editor's own size)\n";

struct SEditorArgs
{
    std::string png;
    std::string preset;
    std::vector<std::string> settings;
    // Both sides stay 0 without --size, and the summary then prints the snapshot's own size.
    // ParseSize accepts nothing below 16, so 0 can't come from the user.
    int width = 0;
    int height = 0;
};

int EditorFail(std::ostream& err, const std::string& message, int code = kExitBadInput)
{
    err << "vandrel-host: " << message << '\n';
    return code;
}

// The number must fill the whole range: "640px" stops early and fails, and so do an empty side and
// "+640", which from_chars doesn't accept. A negative number parses but falls below kMinSide.
bool ParseSide(const char* first, const char* last, int& side)
{
    const auto result = std::from_chars(first, last, side);
    return result.ec == std::errc() && result.ptr == last && side >= kMinSide && side <= kMaxSide;
}

// Splits at the first lower-case x: "800x600" gives 800 and 600, while "800x600x2" fails because
// the second side would be "600x2". On failure `width` may already be set, so the results count
// only when this returns true.
bool ParseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    return x != std::string::npos && ParseSide(text.data(), text.data() + x, width) &&
           ParseSide(text.data() + x + 1, text.data() + text.size(), height);
}

// Returns -1 when the arguments are fine, else the exit code.
int ParseEditorArgs(const std::vector<std::string>& args, SEditorArgs& parsed, std::ostream& out,
                    std::ostream& err)
{
    // Starts at 1 because args[0] is the command's name.
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help")
        {
            out << kEditorUsage;
            return kExitSuccess;
        }
        // The name is checked before its value, so an unknown option at the very end is reported
        // as unknown and not as lacking a value. A lone "-" counts as an unexpected word.
        if (arg != "--png" && arg != "--preset" && arg != "--set" && arg != "--size")
            return EditorFail(err, (arg.size() > 1 && arg[0] == '-' ? "unknown option \"" : "unexpected \"") +
                                       arg + "\" (see vandrel-host editor --help)");
        if (i + 1 >= args.size())
            return EditorFail(err, arg + " needs a value");
        // The next word is taken whatever it looks like, even another option's name, and the
        // increment keeps the loop from reading it again.
        const std::string& value = args[++i];
        if (arg == "--png")
            parsed.png = value;
        else if (arg == "--preset")
            parsed.preset = value;
        else if (arg == "--set")
            parsed.settings.push_back(value);
        else if (!ParseSize(value, parsed.width, parsed.height))
            return EditorFail(err, "--size takes WxH, each from 16 to 4096, got \"" + value + "\"");
    }
    // Tested after the loop since the options may come in any order; `--png ""` ends up here as
    // well.
    if (parsed.png.empty())
        return EditorFail(err, "editor needs --png OUT.png (see vandrel-host editor --help)");
    if (!EndsWithPng(parsed.png))
        return EditorFail(err, "cannot write \"" + parsed.png + "\": use a .png name");
    return -1;
}

} // namespace

int RunEditorCommand(const std::vector<std::string>& args, const SHostOptions& options,
                     const SRunOptions& run, std::ostream& out, std::ostream& err)
{
    SEditorArgs parsed;
    // Help returns 0 and bad input 2, so a test for negative is enough to tell "go on" from "stop
    // with this code".
    int code = ParseEditorArgs(args, parsed, out, err);
    if (code >= 0)
        return code;
    std::string error;
    // The folder is tried before the work, which takes a while.
    CPendingFile png;
    if (!png.Open(parsed.png, error))
        return EditorFail(err, error);

    // OpenPlugin has already printed the reason and set `code`, so nothing is added here.
    std::unique_ptr<CPluginModule> module = OpenPlugin(options, err, code);
    if (!module)
        return code;
    std::unique_ptr<IAudioSource> signal = OpenAudioSource(kEditorSignal, error);
    if (!signal)
        return EditorFail(err, error, kExitEffectFailed);
    const int type = module->FindType(2, 2);
    if (type < 0)
        return EditorFail(err, "the plug-in has no stereo type", kExitEffectFailed);
    SInstanceConfig config;
    // Taken from the signal, so the plug-in runs at the rate the samples were made for.
    config.sampleRate = signal->GetSampleRate();
    config.maxBlock = kEditorBlock;
    std::unique_ptr<CPluginInstance> instance = module->Create(type, config);
    if (!instance)
        return EditorFail(err, "the plug-in refused to create an instance", kExitEffectFailed);
    // The first field, the state file, is left empty because this command has no option for one;
    // ApplySetUp skips it and goes on to the preset and the values.
    code = ApplySetUp(*instance, {std::string(), parsed.preset, parsed.settings}, error);
    if (code != kExitSuccess)
        return EditorFail(err, error, code);

    CEditorSnapshot snapshot;
    SEditorSnapshotJob job;
    job.blockSize = kEditorBlock;
    job.singleThread = run.singleThread;
    if (snapshot.Take(*instance, *signal, job, error) != CEditorSnapshot::EResult::kOk)
        return EditorFail(err, error, kExitEffectFailed);
    // The short circuit matters: a picture that failed to write is never committed to its final
    // name.
    if (!snapshot.WritePng(png.TemporaryPath(), parsed.width, parsed.height, error) || !png.Commit(error))
        return EditorFail(err, error);

    // Product names are separated by newlines and only the first is shown. With a single name
    // `find` gives npos and `substr` keeps the whole string.
    const std::string names = module->ProductNames();
    out << "plug-in: " << names.substr(0, names.find('\n')) << " (" << module->Path() << ")\n";
    if (!parsed.preset.empty())
        out << "preset: " << parsed.preset << '\n';
    out << "editor: " << parsed.png << ", " << (parsed.width > 0 ? parsed.width : snapshot.Width()) << " x "
        << (parsed.height > 0 ? parsed.height : snapshot.Height()) << " after " << kEditorSignal << '\n';
    return kExitSuccess;
}

} // namespace VandrelHost
