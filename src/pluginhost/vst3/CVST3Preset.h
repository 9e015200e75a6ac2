#pragma once

#include "core/strings/CCharString.h"
#include "plugin/presets/IPreset.h"
#include "pluginhost/vst3/abi/IEditController.h"

namespace Morvo::Audio::VST3Host
{

// One program of a hosted VST 3 plug-in's root program list: applying it
// sets the program-change parameter on the controller and, through the
// component handler, on the processor. Borrows both from its plug-in.
class CVST3Preset : public virtual Plugin::IPreset
{
public:
    CVST3Preset() = default;
    CVST3Preset(ABI::ParamID id, double value, ABI::IEditController* controller,
                ABI::IComponentHandler* handler, const char* name)
        : m_id(static_cast<ABI::int32>(id)), m_value(value), m_controller(controller), m_handler(handler),
          m_name(name)
    {
    }

    const char* GetName() const override { return m_name.GetString(); }
    // Nothing without a parameter.
    void Apply() override;

    ABI::int32 GetParamId() const { return m_id; }
    double GetValue() const { return m_value; }

private:
    ABI::int32 m_id = -1;
    double m_value = 0.0;
    ABI::IEditController* m_controller = nullptr;
    ABI::IComponentHandler* m_handler = nullptr;
    Core::CCharString m_name;
};

} // namespace Morvo::Audio::VST3Host
