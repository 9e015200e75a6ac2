/*
 * Applies a state file, a preset and single values to an instance and stops at the first failure,
 * without undoing the steps already applied.
 */
#include "InstanceSetUp.h"

#include "CControlValue.h"
#include "CPluginInstance.h"
#include "CStateFile.h"
#include "HostCommandLine.h"

namespace VandrelHost
{

int ApplySetUp(CPluginInstance& instance, const SInstanceSetUp& setUp, std::string& error)
{
    if (!setUp.state.empty())
        switch (CStateFile::Load(instance, setUp.state, &error))
        {
        case CStateFile::EResult::kOk:
            // Leaves the switch only; the preset and the values still follow on top of the loaded
            // state.
            break;
        case CStateFile::EResult::kPluginFailed:
            return kExitEffectFailed;
        case CStateFile::EResult::kBadInput:
            return kExitBadInput;
        }
    if (!setUp.preset.empty() && !instance.LoadPreset(setUp.preset, &error))
        return kExitBadInput;
    // Keeps the given order, so of "Gain=1" and "Gain=3" the second is set last.
    for (const std::string& setting : setUp.settings)
    {
        std::string name;
        std::string value;
        if (!CControlValue::SplitSetting(setting, name, value))
        {
            error = "--set takes Name=value, got \"" + setting + "\"";
            return kExitBadInput;
        }
        if (!instance.Set(name, value, &error))
            return kExitBadInput;
    }
    return kExitSuccess;
}

} // namespace VandrelHost
