#include "PresetSave.h"

#include "CVandrelProcessor.h"
#include "HostCommandLine.h"
#include "ParamSetting.h"

#include "audio/dsp/processing/CProcessSettings.h"
#include "audio/plugin/capture/CMTCaptureParam.h"
#include "audio/plugin/object/CAudioPluginInternals.h"
#include "effect/product/VandrelHooks.h"

#include <ostream>

namespace VandrelHost
{

namespace
{
using HostInputs = Morvo::CoreUtilities::TDynamicCollection<
    Morvo::DataModel::Objects::CMTCaptureParam, Morvo::DataModel::ICaptureParam,
    Morvo::Containers::IVector<Morvo::DataModel::ICaptureParam>,
    Morvo::Core::TNCDynamicVector<Morvo::DataModel::Objects::CMTCaptureParam>>;

const char* const kUsage = "usage: vandrel-host preset save OUT.preset [--set \"Name=value\"]...\n";

int Fail(std::ostream& err, const std::string& message)
{
    err << "vandrel-host: " << message << '\n';
    return kExitBadInput;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

int RunPresetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() >= 2 && args[1] == "--help")
    {
        out << kUsage;
        return kExitSuccess;
    }
    if (args.empty() || args[0] != "save")
        return Fail(err, "preset needs \"save OUT.preset\" (see vandrel-host preset --help)");
    std::string output;
    std::vector<std::string> settings;
    for (size_t i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--help")
        {
            out << kUsage;
            return kExitSuccess;
        }
        if (args[i] == "--set")
        {
            if (i + 1 >= args.size())
                return Fail(err, "--set needs a value");
            settings.push_back(args[++i]);
            continue;
        }
        if (args[i].size() > 1 && args[i][0] == '-')
            return Fail(err, "unknown option \"" + args[i] + "\"");
        if (!output.empty())
            return Fail(err, "preset save takes one OUT.preset");
        output = args[i];
    }
    if (output.empty() || !EndsWith(output, ".preset"))
        return Fail(err, "preset save needs an output ending in .preset");

    // Names and values are checked against the effect before anything is
    // built or written.
    CVandrelProcessor names;
    std::vector<CParamSetting> values;
    std::string error;
    for (const std::string& text : settings)
    {
        CParamSetting setting;
        if (!ParseParamSetting(names, text, setting, error))
            return Fail(err, error);
        values.push_back(setting);
    }

    Morvo::Audio::Plugin::CAudioPluginDescriptor descriptor;
    descriptor.effect = PluginsFilters::VandrelHooks::CreateEffect();
    if (!descriptor.effect)
    {
        err << "vandrel-host: the effect could not be created\n";
        return kExitEffectFailed;
    }
    descriptor.productInfo = PluginsFilters::VandrelHooks::GetProductInfo();
    descriptor.defaultOutputRefreshRate = PluginsFilters::VandrelHooks::GetDefaultOutputRefreshRate();
    HostInputs inputs;
    Morvo::DataModel::Objects::CMTCaptureParams outputs;
    Morvo::Audio::Plugin::CAudioPluginInternals plugin(descriptor);
    const auto& infos = plugin.GetInputParamsInfo();
    inputs.SetCount(infos.GetCount());
    for (int i = 0; i < infos.GetCount(); ++i)
    {
        inputs.GetItem(i).GetParamInfo().Copy(infos.Get(i));
        inputs.GetItem(i).SetValue(infos.Get(i).GetDefault());
    }
    plugin.SetHostParams(&inputs, &outputs, nullptr, nullptr);
    Morvo::Audio::DSP::CProcessSettings processSettings;
    processSettings.ioConfigurationIndex = 1;
    plugin.Initialize(44100.0, processSettings);
    // Host parameter 0 is "Bypass"; the effect's parameter i is i + 1.
    for (const CParamSetting& setting : values)
        inputs.GetItem(setting.index + 1).SetValue(setting.value);
    const bool saved = plugin.SavePreset(output.c_str());
    plugin.Close();
    if (!saved)
    {
        err << "vandrel-host: cannot write \"" << output << "\"\n";
        return kExitEffectFailed;
    }
    out << "preset: " << output << '\n';
    return kExitSuccess;
}

} // namespace VandrelHost
