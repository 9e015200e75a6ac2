#pragma once

#include "rtaskit/CPluginControl.h"

#include <atomic>

namespace MorvoExt::RTASPlugin
{

class CRTASParamAdapter;

// The kit control the host reads and writes for one parameter; it reaches
// the parameter's description, control setting and number through its
// adapter (borrowed, outliving the control). Texts are for buffers of
// length + 1 bytes, as the kit passes them.
class CRTASPluginControl : public RTASKit::CPluginControl
{
public:
    // Starts at the parameter's default; output controls name themselves
    // "OUT:" + name when there is room.
    CRTASPluginControl(CRTASParamAdapter* adapter, bool output);

    // A parameter value from the plug-in's side: stored here and as the
    // control's host value.
    void SetFromParamValue(double value);
    double GetParamValue() const { return m_value.load(std::memory_order_relaxed); }

    RTASKit::FourCC GetID() const override;
    int32_t GetControlValueAsHost() const override;
    void SetControlValueFromHost(int32_t L) override;
    // 2 for on/off and trigger parameters, the count of integers in the
    // range for integer ones, 1024 otherwise.
    int32_t GetNumSteps() const override;
    // kUnparsable for text the parameter's converter cannot read or a value
    // that is not finite; kOutOfRange (L at the nearest end) outside the
    // control setting's min..max.
    RTASKit::ETextResult HostValueFromText(const char* text, int32_t* L) const override;
    bool AcceptsCharacter(char c) const override;
    void GetNameOfLength(int32_t len, char* buf) const override;
    int32_t ReservedQueryA() const override;
    int32_t ReservedQueryB() const override;
    bool IsContinuous() const override;
    void GetValueText(int32_t len, int32_t L, char* buf) const override;
    bool IsAutomatable() const override;

private:
    CRTASParamAdapter* m_adapter;
    int m_output;
    // Set from the render thread (published outputs) and read by the host.
    std::atomic<double> m_value;
};

} // namespace MorvoExt::RTASPlugin
