/*
 * Presents the effect's built-in programs as presets that write to the plug-in's input parameters.
 * The collection counts the programs once and hands each item the plug-in and an index; each item
 * looks its program up again at every call, so a changed or missing effect is met by the range
 * checks.
 */
#include "plugin/presets/CAudioPluginLegacyPresets.h"

#include "dsp/descriptions/ILegacyPreset.h"
#include "dsp/descriptions/ILegacyPresets.h"
#include "dsp/processing/IFilter.h"
#include "math/random/CRandomGenerator.h"
#include "plugin/object/CAudioPluginInternalsBase.h"

namespace Morvo::Audio::Plugin
{

namespace
{
const DSP::ILegacyPresets* ProgramsOf(const CAudioPluginInternalsBase* plugin)
{
    return plugin && plugin->GetEffect() ? &plugin->GetEffect()->GetLegacyPresets() : nullptr;
}

// A program may hold fewer values than there are parameters. The missing ones read as 0, which
// type 0 writes and type 1 takes as "leave alone".
double ProgramValue(const DSP::ILegacyPreset& program, int index)
{
    const auto& values = program.GetValues();
    return index < values.GetCount() ? values.GetValue(index) : 0.0;
}
} // namespace

const char* CAudioPluginLegacyPreset::GetName() const
{
    const DSP::ILegacyPresets* programs = ProgramsOf(m_plugin);
    if (!programs || m_index < 0 || m_index >= programs->GetCount())
        return "";
    const char* name = programs->Get(m_index).GetName();
    return name ? name : "";
}

void CAudioPluginLegacyPreset::Apply()
{
    Math::CRandomGenerator random;
    random.SeedFromTime();
    Apply(random);
}

void CAudioPluginLegacyPreset::Apply(Math::CRandomGenerator& random)
{
    const DSP::ILegacyPresets* programs = ProgramsOf(m_plugin);
    if (!programs || m_index < 0 || m_index >= programs->GetCount())
        return;
    // Set before the parameters are checked, so the selection changes even when there is nothing
    // to write.
    m_plugin->SetCurrentPresetIndex(m_index);
    const DSP::ILegacyPreset& program = programs->Get(m_index);
    auto* params = m_plugin->GetConnections().GetInputParams();
    if (!params || params->GetCount() == 0)
        return;
    // Parameter 0 has no value in the program and is set to 0, outside the capture calls. The
    // others are shifted by one: parameter 3 takes program value 2.
    params->Get(0).SetValue(0.0);
    auto set = [](DataModel::ICaptureParam& param, double value)
    {
        param.BeginCapture();
        param.SetValue(value);
        param.EndCapture();
    };
    if (program.GetType() == 0)
        for (int i = 1; i < params->GetCount(); ++i)
            set(params->Get(i), ProgramValue(program, i - 1));
    else if (program.GetType() == 1)
        for (int i = 1; i < params->GetCount(); ++i)
        {
            // The value is only a flag here: non-zero draws a new value between the parameter's
            // own minimum and maximum.
            if (ProgramValue(program, i - 1) == 0.0)
                continue;
            const auto& info = params->Get(i).GetInfo();
            set(params->Get(i), random.GetDouble(info.GetMin(), info.GetMax()));
        }
}

CAudioPluginLegacyPresets::CAudioPluginLegacyPresets(CAudioPluginInternalsBase* plugin)
{
    const DSP::ILegacyPresets* programs = ProgramsOf(plugin);
    const int count = programs ? programs->GetCount() : 0;
    SetCount(count);
    for (int i = 0; i < count; ++i)
        GetItem(i).Set(plugin, i);
}

} // namespace Morvo::Audio::Plugin
