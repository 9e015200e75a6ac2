/*
 * Loads a VST 2 module and either prints what it offers or renders audio through it. Rendering
 * runs in a fixed order: options, module, saved state, parameter settings, audio set-up, then the
 * blocks. The --set texts can be checked only once the module is loaded, because the valid indexes
 * depend on its parameter count. They are applied after the state so that they override it. The
 * output is committed only after the whole source has been rendered, and the state is saved last.
 */
#include "Vst2Command.h"

#include "ArgumentText.h"
#include "AudioFiles.h"
#include "HostCommandLine.h"

#include "core/serialization/CXmlDataObject.h"
#include "core/strings/ClassicLocale.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamValueToText.h"
#include "dsp/io/IProcessInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/CAudioStreams.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"

#include <unistd.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace VandrelHost
{

namespace
{

using Morvo::Audio::VSTHost::CVSTPluginPropertyValue;

const char* const kVst2Usage =
    "usage: vandrel-host vst2 PATH [--id N]\n"
    "       vandrel-host vst2 PATH process INPUT OUTPUT [--id N] [--set \"INDEX=VALUE\"]...\n"
    "                                                [--state FILE] [--save-state FILE] [--block N]\n"
    "       vandrel-host vst2 PATH editor [--id N] [--seconds N] [--png OUT.png]\n"
    "\n"
    "  Loads the VST 2 plug-in module PATH (--id picks a plug-in of a shell module).\n"
    "  Without a command, prints its name, maker, category, channels, parameters\n"
    "  (index, name, value text, unit) and programs.\n"
    "  process renders INPUT (an audio file or gen:...) into OUTPUT at the input's rate:\n"
    "    --state FILE       restores the hosted plug-in's state (XML) first\n"
    "    --set \"I=V\"        sets parameter I (from 0) to V (from 0 to 1)\n"
    "    --save-state FILE  writes the state (XML) after rendering\n"
    "    --block N          frames per block, 1 to 8192 (default 512)\n"
    "  editor shows the plug-in's own editor (or the generic one) on the X display\n"
    "  (see vandrel-host vst2 PATH editor --help).\n";

constexpr int kDefaultBlock = 512;
constexpr int kMaxBlock = 8192;
// Loading and saving must use the same root name and XML mode, so that --state can read what
// --save-state wrote.
constexpr const char* kStateRoot = "vst2Plugin";

int Fail(std::ostream& err, const std::string& message, int code = kExitBadInput)
{
    err << "vandrel-host: " << message << '\n';
    return code;
}

struct SParamValue
{
    int index = 0;
    double value = 0.0;
};

// Splits at the first '=' and writes setting only on success. With ten parameters, "3=0.5" gives
// index 3 and value 0.5, while "10=0.5" is refused because the last index is 9.
bool ParseSet(const std::string& text, int count, SParamValue& setting, std::string& error)
{
    const size_t equals = text.find('=');
    long index = 0;
    if (equals == std::string::npos || !ParseWhole(text.substr(0, equals), 0, count - 1, index))
    {
        error = "--set takes \"INDEX=VALUE\" with an index from 0 to " + std::to_string(count - 1) +
                ", got \"" + text + "\"";
        return false;
    }
    const std::string number = text.substr(equals + 1);
    char* end = nullptr;
    const double value = Morvo::Core::ClassicStrToD(number.c_str(), &end);
    // An empty number needs its own test, as its end pointer would already stand on the
    // terminating zero. For other texts, reaching that zero shows that nothing follows the number.
    if (number.empty() || !end || *end != 0 || !std::isfinite(value) || value < 0.0 || value > 1.0)
    {
        error = "--set needs a value from 0 to 1, got \"" + text + "\"";
        return false;
    }
    setting = {static_cast<int>(index), value};
    return true;
}

Morvo::Audio::Plugin::IAudioPlugin* PluginOf(const CVSTPluginPropertyValue& value)
{
    // Null both when the value holds no plug-in property and when that property holds no plug-in.
    return value.GetPlugin() ? value.GetPlugin()->GetValue() : nullptr;
}

void PrintInfo(Morvo::Audio::Plugin::IAudioPlugin& plugin, std::ostream& out)
{
    const auto& info = plugin.GetInfo();
    auto& processor = *plugin.GetProcessor();
    out << "name: " << info.GetName() << '\n';
    out << "maker: " << info.GetManufacturer() << '\n';
    out << "category: " << info.GetCategory() << '\n';
    out << "channels: " << processor.GetProcessInfo().GetInputs().GetCount() << " in, "
        << processor.GetProcessInfo().GetOutputs().GetCount() << " out\n";
    auto& params = processor.GetParams();
    out << "parameters: " << params.GetCount() << '\n';
    for (int i = 0; i < params.GetCount(); ++i)
    {
        const auto& param = params.Get(i);
        const auto& paramInfo = param.GetInfo();
        char* text = nullptr;
        // The text comes back in an array that the caller owns, hence the delete[] below. It
        // starts as null so that a parameter without text prints as empty.
        paramInfo.GetValueToText().ValueToText(param.GetValue(), &text);
        out << "  " << i << ' ' << paramInfo.GetName() << " = " << (text ? text : "") << ' '
            << paramInfo.GetUnit() << '\n';
        delete[] text;
    }
    const auto& presets = plugin.GetPresets();
    out << "programs: " << presets.GetCount() << '\n';
    for (int i = 0; i < presets.GetCount(); ++i)
        out << "  " << i << ' ' << presets.Get(i).GetName() << '\n';
}

// Renders the whole source through the processor into the writer.
bool Render(Morvo::Audio::Plugin::IAudioProcessor& processor, IAudioSource& source, CAudioFileWriter& writer,
            int blockSize)
{
    const int channels = source.GetChannels();
    // Holds one full block of all channels: 512 frames of stereo take 1024 floats.
    std::vector<float> interleaved(static_cast<size_t>(blockSize * channels));
    std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(blockSize));
    std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(blockSize));
    // These point into the channel vectors, which must not be resized from here on.
    std::vector<float*> inPointers, outPointers;
    for (int c = 0; c < channels; ++c)
    {
        inPointers.push_back(in[c].data());
        outPointers.push_back(out[c].data());
    }
    Morvo::Audio::DSP::CAudioStreams inputs(channels), outputs(channels);
    // Read may fill less than a block, and frames rather than blockSize then rules the pass. If it
    // fills whole blocks while it can, 1000 frames at 512 go through as 512 and 488.
    for (int frames; (frames = source.Read(interleaved.data(), blockSize)) > 0;)
    {
        // Splits the interleaved frames into one buffer per channel, since the processor takes
        // separate channels. In stereo, frame 3 of channel 1 sits at 3 * 2 + 1 = 7.
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                in[c][i] = interleaved[static_cast<size_t>(i * channels + c)];
        // The buffers are set again in every pass because the frame count can change.
        inputs.SetBuffers(inPointers.data(), frames);
        outputs.SetBuffers(outPointers.data(), frames);
        Morvo::Audio::DSP::CProcessBlock block;
        block.inputs = &inputs;
        block.outputs = &outputs;
        block.samplesCount = frames;
        processor.Process(block);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
            {
                // A stream flagged silent counts as zeros whatever its buffer holds, which may be
                // samples from an earlier block. NaN and infinity become zero as well, so neither
                // reaches the file.
                const float sample = outputs.Get(c).IsSilent() ? 0.0f : out[c][i];
                interleaved[static_cast<size_t>(i * channels + c)] = std::isfinite(sample) ? sample : 0.0f;
            }
        // The caller returns on false without committing the writer.
        if (!writer.Write(interleaved.data(), frames))
            return false;
    }
    return true;
}

} // namespace

int RunVst2Command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h"))
    {
        out << kVst2Usage;
        return kExitSuccess;
    }
    if (args.size() < 2)
        return Fail(err, "vst2 needs the path of a plug-in module (see vandrel-host vst2 --help)");
    const std::string& path = args[1];
    // The program takes this command to the X11 presenter before it gets
    // here; a build without the presenter cannot show it.
    if (args.size() > 2 && args[2] == "editor")
        return Fail(err, "vst2 editor needs the X11 presenter, which this build leaves out");
    size_t next = 2;
    // Any other word in this place is left for the option loop, which refuses it unless it is an
    // option.
    const bool process = args.size() > 2 && args[2] == "process";
    std::string input, output;
    if (process)
    {
        if (args.size() < 5)
            return Fail(err, "vst2 process needs INPUT and OUTPUT (see vandrel-host vst2 --help)");
        input = args[3];
        output = args[4];
        // Options start after INPUT and OUTPUT; without process they start right after the path,
        // at 2.
        next = 5;
    }
    long pluginID = 0;
    long blockSize = kDefaultBlock;
    std::string stateFile, saveStateFile;
    std::vector<std::string> settings;
    for (size_t i = next; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Without process only --id is known, so a rendering option there is refused rather than
        // ignored.
        const bool known =
            arg == "--id" ||
            (process && (arg == "--set" || arg == "--state" || arg == "--save-state" || arg == "--block"));
        if (!known)
            return Fail(err, "unknown option \"" + arg + "\" (see vandrel-host vst2 --help)");
        if (i + 1 >= args.size())
            return Fail(err, arg + " needs a value");
        const std::string& value = args[++i];
        // The range covers both the signed and the unsigned spelling of a 32-bit id. The casts at
        // LoadPlugin bring them together: 4294967295 and -1 give the same id.
        if (arg == "--id" && !ParseWhole(value, INT32_MIN, UINT32_MAX, pluginID))
            return Fail(err, "--id must be a whole number, got \"" + value + "\"");
        if (arg == "--block" && !ParseWhole(value, 1, kMaxBlock, blockSize))
            return Fail(err, "--block must be a whole number from 1 to 8192, got \"" + value + "\"");
        if (arg == "--set")
            settings.push_back(value);
        else if (arg == "--state")
            stateFile = value;
        else if (arg == "--save-state")
            saveStateFile = value;
    }

    // Tested before loading, so that an unreadable path gets its own message instead of being
    // called no plug-in module.
    if (access(path.c_str(), R_OK) != 0)
        return Fail(err, "cannot read \"" + path + "\"");
    CVSTPluginPropertyValue value;
    if (!value.LoadPlugin(path.c_str(), static_cast<int32_t>(static_cast<uint32_t>(pluginID))))
        return Fail(err, "\"" + path + "\" is not a VST 2 plug-in module");
    if (!process)
    {
        PrintInfo(*PluginOf(value), out);
        return kExitSuccess;
    }

    if (!stateFile.empty())
    {
        Morvo::Serialization::CXmlDataObject state(kStateRoot, Morvo::Serialization::kXmlModeTypedElements);
        if (!state.LoadFromFile(stateFile.c_str()))
            return Fail(err, "cannot read the state \"" + stateFile + "\": " + state.GetLoadError());
        // The plug-in is looked up again after the restore, and the processor is fetched only
        // below, so no pointer from before the restore is used.
        if (!value.DeSerializeFrom(state) || !PluginOf(value))
            return Fail(err, "\"" + stateFile + "\" is not a state of this plug-in");
    }
    Morvo::Audio::Plugin::IAudioProcessor& processor = *PluginOf(value)->GetProcessor();
    std::string error;
    // All settings are parsed before the first is applied, so one bad text ends the command with
    // no parameter set and no output opened.
    std::vector<SParamValue> values;
    for (const std::string& text : settings)
    {
        SParamValue setting;
        if (!ParseSet(text, processor.GetParams().GetCount(), setting, error))
            return Fail(err, error);
        values.push_back(setting);
    }
    // The name decides the container, so an unsupported ending is refused before the input is
    // opened.
    if (!ContainerForPath(output))
        return Fail(err, "cannot write \"" + output + "\": use a .wav, .flac, .aif or .aiff name");
    std::unique_ptr<IAudioSource> source = OpenAudioSource(input, error);
    if (!source)
        return Fail(err, error);
    // Applied in the order given, so the last of two settings for one index wins: "3=0.2" then
    // "3=0.8" leaves 0.8.
    for (const SParamValue& setting : values)
        processor.GetParams().Get(setting.index).SetValue(setting.value);

    Morvo::Audio::Plugin::AudioInitSettings audio;
    // The plug-in runs at the source's rate, with the source's channel count on both sides, which
    // is also how Render lays out its buffers. Render passes at most blockSize frames at a time,
    // so maxBlockSize holds for every block. These settings must be in place before the first
    // Process call.
    audio.sampleRate = source->GetSampleRate();
    audio.maxBlockSize = static_cast<int>(blockSize);
    audio.inputsCount = source->GetChannels();
    audio.outputsCount = source->GetChannels();
    value.SetAudioInitSettings(audio);

    CAudioFileWriter writer;
    // Opened only after the state, the settings, the output name and the input have been accepted.
    // The rate, channels and subtype are the source's, so nothing here converts them.
    if (!writer.Open(output, source->GetSampleRate(), source->GetChannels(), source->GetSubtype(), error))
        return Fail(err, error);
    if (!Render(processor, *source, writer, static_cast<int>(blockSize)))
        return Fail(err, "cannot write \"" + output + "\"");
    // Reached only when every block was written.
    if (!writer.Commit(error))
        return Fail(err, error);
    if (!saveStateFile.empty())
    {
        Morvo::Serialization::CXmlDataObject state(kStateRoot, Morvo::Serialization::kXmlModeTypedElements);
        // Taken after rendering, so it includes what processing changed in the plug-in. A failure
        // to save it is reported after the audio has been committed.
        value.SerializeTo(state);
        if (!state.SaveToFile(saveStateFile.c_str()))
            return Fail(err, "cannot write the state \"" + saveStateFile + "\"");
    }
    out << "output: " << output << '\n';
    return kExitSuccess;
}

} // namespace VandrelHost
